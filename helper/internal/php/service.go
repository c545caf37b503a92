package php

import (
	"bufio"
	"context"
	"encoding/json"
	"fmt"
	"io"
	"sync"
	"time"

	"tovrelkit/helper/internal/protocol"
)

// progressStep is how many more bytes an install must receive before the next progress line.
const progressStep = 262144

// maxLine bounds one request line (requests are small).
const maxLine = 1 << 20

// Serve answers requests from in until it ends, then waits for the requests in progress.
// Requests are answered concurrently (an install does not hold up a status request); the
// runner serialises what must not overlap. Each line is written whole.
func (r *Runner) Serve(in io.Reader, out io.Writer) error {
	var outMu sync.Mutex
	enc := json.NewEncoder(out)
	enc.SetEscapeHTML(false)
	send := func(v any) {
		outMu.Lock()
		defer outMu.Unlock()
		_ = enc.Encode(v)
	}
	var pending sync.WaitGroup
	sc := bufio.NewScanner(in)
	sc.Buffer(make([]byte, 4096), maxLine)
	for sc.Scan() {
		line := append([]byte(nil), sc.Bytes()...)
		if len(line) == 0 {
			continue
		}
		pending.Add(1)
		go func() {
			defer pending.Done()
			send(r.answer(line, send))
		}()
	}
	pending.Wait()
	return sc.Err()
}

func (r *Runner) answer(line []byte, send func(any)) (reply any) {
	var req protocol.PHPRequest
	defer func() {
		if p := recover(); p != nil {
			reply = protocol.FailReply{ID: req.ID, Fail: fmt.Sprintf("internal error: %v", p)}
		}
	}()
	if err := json.Unmarshal(line, &req); err != nil {
		var idOnly struct {
			ID int64 `json:"id"`
		}
		_ = json.Unmarshal(line, &idOnly)
		return protocol.FailReply{ID: idOnly.ID, Fail: "cannot decode request: " + err.Error()}
	}
	ctx := context.Background()
	reply = protocol.PHPReply{ID: req.ID}
	errorReply := func(err error) any {
		if err == nil {
			return protocol.PHPReply{ID: req.ID}
		}
		return protocol.PHPReply{ID: req.ID, Error: err.Error()}
	}
	switch req.Op {
	case "status":
		return protocol.PHPReply{ID: req.ID, Installed: r.Installed()}
	case "prepare":
		r.Prepare()
		return protocol.PHPReply{ID: req.ID, Installed: r.Installed()}
	case "install":
		var last int64
		err := r.Install(ctx, func(total int64) {
			if total-last >= progressStep || total == ModuleSize {
				last = total
				send(protocol.PHPProgress{ID: req.ID, Progress: total})
			}
		})
		if err == nil {
			r.Prepare()
		}
		return errorReply(err)
	case "remove":
		return errorReply(r.Remove())
	case "run":
		if req.WorkDir == "" || req.TimeoutMs <= 0 {
			return protocol.FailReply{ID: req.ID, Fail: "run: no work folder or time limit"}
		}
		report, err := r.Run(ctx, req.WorkDir, time.Duration(req.TimeoutMs)*time.Millisecond)
		if err != nil {
			return errorReply(err)
		}
		return protocol.PHPReply{ID: req.ID, Run: &report}
	}
	return protocol.FailReply{ID: req.ID, Fail: "unknown op " + req.Op}
}
