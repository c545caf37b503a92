package protocol

import (
	"bufio"
	"encoding/json"
	"fmt"
	"io"
	"sync"
)

// Serve runs a long-lived helper service (gotools, libs, php): numbered requests as JSON
// lines from in, each answered on a goroutine of its own, so replies may come in any order.
// answer returns the reply to a request line; send writes an extra line before it (a
// progress report). Every line is written whole. A panic in answer fails that request only,
// with a FailReply, so the service keeps serving the others. Serve returns when in ends
// (or a line exceeds maxLine), after the requests in progress are answered.
func Serve(in io.Reader, out io.Writer, maxLine int, answer func(line []byte, send func(any)) any) error {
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
	sc.Buffer(make([]byte, 64*1024), maxLine)
	for sc.Scan() {
		line := append([]byte(nil), sc.Bytes()...)
		if len(line) == 0 {
			continue
		}
		pending.Add(1)
		go func() {
			defer pending.Done()
			send(answerSafely(line, send, answer))
		}()
	}
	pending.Wait()
	return sc.Err()
}

func answerSafely(line []byte, send func(any), answer func([]byte, func(any)) any) (reply any) {
	defer func() {
		if r := recover(); r != nil {
			reply = FailReply{ID: requestID(line), Fail: fmt.Sprintf("internal error: %v", r)}
		}
	}()
	return answer(line, send)
}

// DecodeRequest decodes a request line into req. When the line is not such a request it
// returns the reply that says so, with the line's number where one can be read.
func DecodeRequest(line []byte, req any) *FailReply {
	if err := json.Unmarshal(line, req); err != nil {
		return &FailReply{ID: requestID(line), Fail: "cannot decode request: " + err.Error()}
	}
	return nil
}

func requestID(line []byte) int64 {
	var idOnly struct {
		ID int64 `json:"id"`
	}
	_ = json.Unmarshal(line, &idOnly)
	return idOnly.ID
}
