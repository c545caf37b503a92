package php

import (
	"context"
	"io"
	"time"

	"tovrelkit/helper/internal/protocol"
)

// progressStep is how many more bytes an install must receive before the next progress line.
const progressStep = 262144

// maxLine bounds one request line (requests are small).
const maxLine = 1 << 20

// Serve answers requests from in until it ends, then waits for the requests in progress.
// Requests are answered concurrently (an install does not hold up a status request); the
// runner serialises what must not overlap.
func (r *Runner) Serve(in io.Reader, out io.Writer) error {
	return protocol.Serve(in, out, maxLine, r.answer)
}

func (r *Runner) answer(line []byte, send func(any)) (reply any) {
	var req protocol.PHPRequest
	if fail := protocol.DecodeRequest(line, &req); fail != nil {
		return *fail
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
