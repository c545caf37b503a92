package worker

import (
	"bytes"
	"regexp"
	"runtime"
	"strconv"
	"strings"
	"sync"
)

// While a panic unwinds the interpreted program, the interpreter writes one line per
// interpreted function it leaves to its standard error, from its own deferred handler:
// "cell3.go:4:2: panic: main.f(...)". The position is where that function's body starts,
// not where the panic happened; the line is meant for someone debugging the interpreter.
// The worker keeps these lines out of the cell's output and uses them to learn which
// interpreted functions the panic left, innermost first (see panicSite).
//
// A write is taken for such a line when its text has the line's form and it comes from the
// interpreter's handler (the function writing is the interpreter's runCfg), so a program's
// own write of the same text is not mistaken for one. Cells are not offered os, log or flag,
// so today no write of a cell reaches this stream; the check keeps that true if they are.

// interpreterHandler is the function whose deferred handler writes the frame lines.
const interpreterHandler = "github.com/traefik/yaegi/interp.runCfg"

// thisPackage prefixes the names of this package's functions on a stack.
const thisPackage = "tovrelkit/helper/internal/worker."

var frameLineForm = regexp.MustCompile(`^(?:(\S+?\.go):)?(\d+):(\d+): panic: (\S*)\(\.\.\.\)\n?$`)

// frameLine is one interpreted function a panic left: the file its code was compiled
// under and the position where its body starts.
type frameLine struct {
	file      string
	line, col int
}

// panicTrace gathers the frame lines of the panic unwinding the evaluation goroutine, and of
// the goroutines a cell started through the worker's goroutine wrapper (follow).
type panicTrace struct {
	mu sync.Mutex // guards everything below
	// goroutine is the evaluation goroutine's id; lines written on goroutines that are
	// neither it nor followed are dropped without being recorded.
	goroutine int64
	main      panicState
	others    map[int64]*panicState // followed goroutines by id
	// foreign is set once another goroutine has panicked; it stays set, since that panic
	// may go on unwinding while later cells run.
	foreign bool
}

// panicState is what the trace knows of the latest panic on one goroutine.
type panicState struct {
	frames []frameLine // innermost first
	origin string      // the function that raised the panic
	entry  string      // the compiled function the interpreter called on the way there
	lost   bool        // the frames of the panic cannot be followed
}

// startEvaluation forgets the last evaluation's panic; it runs on the evaluation goroutine.
func (t *panicTrace) startEvaluation() {
	id := currentGoroutine()
	t.mu.Lock()
	defer t.mu.Unlock()
	t.goroutine, t.main = id, panicState{}
}

// latest gives the frames, origin and entry of the latest panic of the evaluation goroutine.
func (t *panicTrace) latest() ([]frameLine, string, string) {
	t.mu.Lock()
	defer t.mu.Unlock()
	return append([]frameLine(nil), t.main.frames...), t.main.origin, t.main.entry
}

// follow starts recording the panics of the calling goroutine; it gives the way to read its
// latest panic and the end of the recording, which the goroutine calls when it ends.
func (t *panicTrace) follow() (latest func() panicState, stop func()) {
	id := currentGoroutine()
	state := &panicState{}
	t.mu.Lock()
	if t.others == nil {
		t.others = map[int64]*panicState{}
	}
	t.others[id] = state
	t.mu.Unlock()
	latest = func() panicState {
		t.mu.Lock()
		defer t.mu.Unlock()
		s := *state
		s.frames = append([]frameLine(nil), s.frames...)
		return s
	}
	stop = func() {
		t.mu.Lock()
		defer t.mu.Unlock()
		if t.others[id] == state {
			delete(t.others, id)
		}
	}
	return latest, stop
}

// take records b when it is a frame line written by the interpreter and reports whether it
// was one; the caller drops it then.
//
// The interpreter's handler of each interpreted function a panic leaves recovers the panic,
// writes the line and panics again with the same value. A line whose panic was raised by that
// handler goes on with the panic of the line before; any other starts a new panic. A new
// panic that begins while another is in progress (in a deferred function) makes the way of
// both unclear: it may be recovered there and the first go on, or take its place; the place is
// then left unknown until the next panic. Which goroutine writes is read from its stack, which
// costs a walk of the whole stack: it is done for the first line of each panic, and for the
// lines after it only once another goroutine has panicked.
func (t *panicTrace) take(b []byte) bool {
	m := frameLineForm.FindSubmatch(b)
	if m == nil {
		return false
	}
	stack := functionNames(2, 16)
	if !writtenBy(stack, interpreterHandler) {
		return false
	}
	line, _ := strconv.Atoi(string(m[2]))
	col, _ := strconv.Atoi(string(m[3]))
	frame := frameLine{file: string(m[1]), line: line, col: col}
	origin, _ := unwinding(stack)
	if strings.HasPrefix(origin, interpreterHandler+".") {
		t.goOn(frame)
		return true
	}
	origin, entry := unwinding(functionNames(2, 64))
	nested := panicsInProgress() > 1
	id := currentGoroutine()
	t.mu.Lock()
	defer t.mu.Unlock()
	state := &t.main
	if id != t.goroutine {
		t.foreign = true
		if state = t.others[id]; state == nil {
			return true
		}
	}
	if nested {
		state.frames, state.lost = nil, true
		state.origin = commonOrigin(state.origin, origin)
	} else {
		*state = panicState{frames: []frameLine{frame}, origin: origin, entry: entry}
	}
	return true
}

// goOn records a line whose panic goes on from the line before on the same goroutine.
func (t *panicTrace) goOn(frame frameLine) {
	t.mu.Lock()
	foreign, id := t.foreign, t.goroutine
	t.mu.Unlock()
	if foreign {
		id = currentGoroutine()
	}
	t.mu.Lock()
	defer t.mu.Unlock()
	state := &t.main
	if id != t.goroutine {
		if state = t.others[id]; state == nil {
			return
		}
	}
	if !state.lost {
		state.frames = append(state.frames, frame)
	}
}

// commonOrigin is the origin to read a panic's value by when it was raised by a or by b: either
// one if both are the interpreter's, else unknown.
func commonOrigin(a, b string) string {
	if strings.HasPrefix(a, interpreterPackage) && strings.HasPrefix(b, interpreterPackage) {
		return b
	}
	return ""
}

// functionNames gives the names of up to max functions on the calling goroutine's stack,
// innermost first, skipping skip as runtime.Callers does.
func functionNames(skip, max int) []string {
	pcs := make([]uintptr, max)
	frames := runtime.CallersFrames(pcs[:runtime.Callers(skip+1, pcs)])
	var names []string
	for {
		f, more := frames.Next()
		names = append(names, f.Function)
		if !more {
			return names
		}
	}
}

// panicsInProgress counts the panics in progress on the calling goroutine: the frames of
// runtime.gopanic on its whole stack.
func panicsInProgress() int {
	pcs := make([]uintptr, 1024)
	for {
		n := runtime.Callers(1, pcs)
		if n < len(pcs) {
			pcs = pcs[:n]
			break
		}
		pcs = make([]uintptr, 2*len(pcs))
	}
	count := 0
	for _, pc := range pcs {
		if f := runtime.FuncForPC(pc - 1); f != nil && f.Name() == "runtime.gopanic" {
			count++
		}
	}
	return count
}

// writtenBy tells whether the write on stack was made by fn, through fmt's printing
// functions and this package's writers only.
func writtenBy(stack []string, fn string) bool {
	for _, name := range stack {
		if strings.HasPrefix(name, "fmt.") || strings.HasPrefix(name, thisPackage) {
			continue
		}
		return strings.HasPrefix(name, fn+".") || name == fn
	}
	return false
}

// unwinding reads stack, the innermost part of the stack of a write made while a panic
// unwinds, and names two functions of the innermost panic. origin raised it (the
// interpreter's handler, when it panics again with the panic it recovered): the first
// function below the innermost runtime.gopanic that is neither the runtime's (which raises
// run-time errors on behalf of the code it runs) nor reflection's (through which the
// interpreter indexes, slices and dereferences). entry is the compiled function that the
// interpreter called, through reflection, on the way to origin ("" when the panic arose in
// the interpreter itself, the call did not come straight from it, or it lies beyond stack).
func unwinding(stack []string) (origin, entry string) {
	first := -1
	for i, name := range stack {
		if name == "runtime.gopanic" {
			first = i
			break
		}
	}
	if first < 0 {
		return "", ""
	}
	below := stack[first+1:]
	for i, name := range below {
		if isRuntimeOrReflection(name) {
			continue
		}
		origin = name
		for j := i; j < len(below); j++ {
			switch {
			case strings.HasPrefix(below[j], interpreterPackage):
				if j > 0 && strings.HasPrefix(below[j-1], "reflect.") {
					return origin, entry
				}
				return origin, ""
			case !isRuntimeOrReflection(below[j]):
				entry = below[j]
			}
		}
		return origin, ""
	}
	return "", ""
}

func isRuntimeOrReflection(name string) bool {
	return strings.HasPrefix(name, "runtime.") || strings.HasPrefix(name, "reflect.") ||
		strings.HasPrefix(name, "internal/reflectlite.")
}

// currentGoroutine gives the id of the calling goroutine, read from the header of its
// stack trace ("goroutine 7 [running]:").
func currentGoroutine() int64 {
	var buf [64]byte
	b := buf[:runtime.Stack(buf[:], false)]
	b = bytes.TrimPrefix(b, []byte("goroutine "))
	if i := bytes.IndexByte(b, ' '); i > 0 {
		id, _ := strconv.ParseInt(string(b[:i]), 10, 64)
		return id
	}
	return 0
}
