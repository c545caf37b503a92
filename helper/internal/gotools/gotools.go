// Package gotools is the long-lived checker and formatter service of Go cells: numbered
// requests as JSON lines on its input, one reply line per request on its output (the
// messages are in package protocol). Requests are answered concurrently, so replies may
// come in any order; each is written whole.
package gotools

import (
	"bufio"
	"encoding/json"
	"fmt"
	"io"
	"sync"

	"tovrelkit/helper/internal/protocol"
	"tovrelkit/helper/internal/source"
)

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
	var req protocol.ToolsRequest
	defer func() {
		if r := recover(); r != nil {
			reply = protocol.FailReply{ID: req.ID, Fail: fmt.Sprintf("internal error: %v", r)}
		}
	}()
	if err := json.Unmarshal(line, &req); err != nil {
		var idOnly struct {
			ID int64 `json:"id"`
		}
		_ = json.Unmarshal(line, &idOnly)
		return protocol.FailReply{ID: idOnly.ID, Fail: "cannot decode request: " + err.Error()}
	}
	switch req.Op {
	case "check":
		return protocol.CheckReply{ID: req.ID, Diags: source.Check(req.Sources)}
	case "format":
		code, err := source.Format(req.Code)
		if err != nil {
			return protocol.FormatReply{ID: req.ID, Code: req.Code, Error: err.Error()}
		}
		return protocol.FormatReply{ID: req.ID, Code: code}
	}
	return protocol.FailReply{ID: req.ID, Fail: "unknown op " + req.Op}
}
