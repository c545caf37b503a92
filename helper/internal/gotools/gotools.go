// Package gotools is the long-lived checker and formatter service of Go cells: numbered
// requests as JSON lines on its input, one reply line per request on its output. Requests
// are answered concurrently, so replies may come in any order; each is written whole.
package gotools

import (
	"bufio"
	"encoding/json"
	"fmt"
	"io"
	"sync"

	"tovrelkit/helper/internal/source"
)

type request struct {
	ID      int64           `json:"id"`
	Op      string          `json:"op"`
	Sources []source.Source `json:"sources"`
	Code    string          `json:"code"`
}

type checkReply struct {
	ID    int64         `json:"id"`
	Diags []source.Diag `json:"diags"`
}

type formatReply struct {
	ID    int64  `json:"id"`
	Code  string `json:"code"`
	Error string `json:"error"`
}

type failReply struct {
	ID   int64  `json:"id"`
	Fail string `json:"fail"`
}

// maxLine bounds one request line (a session's cells together).
const maxLine = 64 << 20

// Serve answers requests from in until it ends, then waits for the requests in progress.
func Serve(in io.Reader, out io.Writer) error {
	var outMu sync.Mutex
	enc := json.NewEncoder(out)
	reply := func(v any) {
		outMu.Lock()
		defer outMu.Unlock()
		_ = enc.Encode(v)
	}
	var pending sync.WaitGroup
	sc := bufio.NewScanner(in)
	sc.Buffer(make([]byte, 64*1024), maxLine)
	for sc.Scan() {
		line := append([]byte(nil), sc.Bytes()...)
		if len(line) == 0 {
			continue
		}
		pending.Add(1)
		go func() {
			defer pending.Done()
			reply(answer(line))
		}()
	}
	pending.Wait()
	return sc.Err()
}

// answer handles one request line. A fault in the source tools fails that request only,
// so the service keeps serving the others.
func answer(line []byte) (reply any) {
	var req request
	defer func() {
		if r := recover(); r != nil {
			reply = failReply{ID: req.ID, Fail: fmt.Sprintf("internal error: %v", r)}
		}
	}()
	if err := json.Unmarshal(line, &req); err != nil {
		var idOnly struct {
			ID int64 `json:"id"`
		}
		_ = json.Unmarshal(line, &idOnly)
		return failReply{ID: idOnly.ID, Fail: "cannot decode request: " + err.Error()}
	}
	switch req.Op {
	case "check":
		return checkReply{ID: req.ID, Diags: source.Check(req.Sources)}
	case "format":
		code, err := source.Format(req.Code)
		if err != nil {
			return formatReply{ID: req.ID, Code: req.Code, Error: err.Error()}
		}
		return formatReply{ID: req.ID, Code: code}
	}
	return failReply{ID: req.ID, Fail: "unknown op " + req.Op}
}
