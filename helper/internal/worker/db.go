package worker

import (
	"errors"
	"math"

	"tovrelkit/helper/internal/protocol"
)

// Query sends one database request and waits for its answer without a time limit of its
// own (the application's deadline ends the whole process). Safe for concurrent use: each
// request has its own number and one-slot reply queue.
func (w *worker) Query(sql string, args []any) (protocol.DBResult, error) {
	reply := make(chan protocol.Msg, 1)
	w.reqMu.Lock()
	w.lastReq++
	req := w.lastReq
	w.waiting[req] = reply
	w.reqMu.Unlock()

	clean := make([]any, len(args))
	for i, a := range args {
		clean[i] = finiteOrNil(a)
	}
	w.send(protocol.Msg{Op: "db", Req: req, SQL: sql, Args: clean})
	m := <-reply
	if m.DBError != "" {
		return protocol.DBResult{}, errors.New(m.DBError)
	}
	if m.Result == nil {
		return protocol.DBResult{}, nil
	}
	res := *m.Result
	for _, row := range res.Rows {
		for i := range row {
			row[i] = protocol.FromJSON(row[i])
		}
	}
	return res, nil
}

// finiteOrNil replaces a NaN or infinite double (which JSON cannot carry) by null.
func finiteOrNil(v any) any {
	switch f := v.(type) {
	case float64:
		if math.IsNaN(f) || math.IsInf(f, 0) {
			return nil
		}
	case float32:
		if math.IsNaN(float64(f)) || math.IsInf(float64(f), 0) {
			return nil
		}
	}
	return v
}
