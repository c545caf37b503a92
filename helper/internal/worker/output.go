package worker

import (
	"encoding/json"
	"unicode/utf8"

	"tovrelkit/helper/internal/cellpkg"
	"tovrelkit/helper/internal/protocol"
)

// maxLogBytes is where the worker stops sending an evaluation's output, so that a cell
// printing without end does not flood the pipe. The bound itself, the cut and the one notice
// the user reads are the host's (its log collector, with the same 1 MiB): the worker sends
// output to just past the bound, so the host sees it crossed, and drops everything after.
const maxLogBytes = 1 << 20

// printer is the interpreter's standard output and standard error: every write becomes
// one "log" message at once, and always reports all bytes as written.
type printer struct{ w *worker }

func (p printer) Write(b []byte) (int, error) {
	p.w.sendLog("log", cellpkg.PrimText(string(b)), len(b))
	return len(b), nil
}

// errPrinter is the interpreter's standard error: the interpreter's own lines about a panic
// it unwinds go to the evaluation's panic trace, everything else is output as on printer.
type errPrinter struct{ w *worker }

func (p errPrinter) Write(b []byte) (int, error) {
	if p.w.trace.take(b) {
		return len(b), nil
	}
	return printer(p).Write(b)
}

// SendDisplay sends a value of Display as a "display" log entry.
func (w *worker) SendDisplay(value any) {
	size := 0
	if text, err := json.Marshal(value); err == nil {
		size = len(text)
	}
	w.sendLog("display", value, size)
}

// sendLog sends one log entry of the current cell, counting size bytes against the
// evaluation's output budget. The entry that crosses the budget is still sent, a long text
// only to just past the budget (the host cuts it and adds the notice); every entry after it
// is dropped.
func (w *worker) sendLog(level string, value any, size int) {
	id := w.currentCell()
	w.outMu.Lock()
	defer w.outMu.Unlock()
	if w.logCut {
		return
	}
	if w.logBytes+size > maxLogBytes {
		w.logCut = true
		// Of a long text only the part up to the first character past the bound is sent:
		// enough for the host to see the bound crossed, no more over the pipe.
		if prim, ok := value.(cellpkg.Prim); ok && level == "log" {
			keep := maxLogBytes - w.logBytes + 1
			for keep < len(prim.V) && !utf8.RuneStart(prim.V[keep]) {
				keep++
			}
			if keep < len(prim.V) {
				value = cellpkg.PrimText(prim.V[:keep])
			}
		}
	}
	w.logBytes += size
	w.encodeLog(id, level, value)
}

// encodeLog writes one "log" message; the caller holds outMu.
func (w *worker) encodeLog(id, level string, value any) {
	_ = w.enc.Encode(protocol.Msg{Op: "log", ID: id, Entry: &protocol.Entry{Level: level, Args: []any{value}}})
}
