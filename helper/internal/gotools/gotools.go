// Package gotools is the long-lived checker and formatter service of Go cells: numbered
// requests as JSON lines on its input, one reply line per request on its output (the
// messages are in package protocol). Requests are answered concurrently, so replies may
// come in any order; each is written whole.
package gotools

import (
	"io"

	"tovrelkit/helper/internal/protocol"
	"tovrelkit/helper/internal/source"
)

// maxLine bounds one request line (a session's cells together).
const maxLine = 64 << 20

// Serve answers requests from in until it ends, then waits for the requests in progress.
func Serve(in io.Reader, out io.Writer) error {
	return protocol.Serve(in, out, maxLine, func(line []byte, _ func(any)) any { return answer(line) })
}

// answer handles one request line.
func answer(line []byte) any {
	var req protocol.ToolsRequest
	if fail := protocol.DecodeRequest(line, &req); fail != nil {
		return *fail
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
