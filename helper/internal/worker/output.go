package worker

import (
	"encoding/json"
	"unicode/utf8"

	"tovrelkit/helper/internal/cellpkg"
	"tovrelkit/helper/internal/protocol"
)

// maxLogBytes bounds the output one evaluation sends, so that a cell printing without end
// cannot flood the application.
const maxLogBytes = 1 << 20

// CutNotice ends a cell's logs when its output passed maxLogBytes.
const CutNotice = "\n[output cut: the cell wrote more than 1 MiB]\n"

// printer is the interpreter's standard output and standard error: every write becomes
// one "log" message at once, and always reports all bytes as written.
type printer struct{ w *worker }

func (p printer) Write(b []byte) (int, error) {
	p.w.sendLog("log", cellpkg.PrimText(string(b)), len(b))
	return len(b), nil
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
// evaluation's output budget. Printed text that crosses the budget is cut at a character
// boundary and followed by the notice; everything after is dropped.
func (w *worker) sendLog(level string, value any, size int) {
	id := w.currentCell()
	w.outMu.Lock()
	defer w.outMu.Unlock()
	if w.logCut {
		return
	}
	if w.logBytes+size > maxLogBytes {
		w.logCut = true
		if prim, ok := value.(cellpkg.Prim); ok && level == "log" {
			keep := maxLogBytes - w.logBytes
			for keep > 0 && !utf8.RuneStart(prim.V[keep]) {
				keep--
			}
			if keep > 0 {
				w.encodeLog(id, "log", cellpkg.PrimText(prim.V[:keep]))
			}
		}
		w.encodeLog(id, "log", cellpkg.PrimText(CutNotice))
		return
	}
	w.logBytes += size
	w.encodeLog(id, level, value)
}

// encodeLog writes one "log" message; the caller holds outMu.
func (w *worker) encodeLog(id, level string, value any) {
	_ = w.enc.Encode(protocol.Msg{Op: "log", ID: id, Entry: &protocol.Entry{Level: level, Args: []any{value}}})
}
