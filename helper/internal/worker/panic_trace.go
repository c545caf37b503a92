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

// panicTrace gathers the frame lines of the panic unwinding the evaluation goroutine.
type panicTrace struct {
	mu sync.Mutex // guards everything below
	// goroutine is the evaluation goroutine's id; lines written on other goroutines are
	// dropped without being recorded.
	goroutine int64
	frames    []frameLine // of the latest panic on the evaluation goroutine, innermost first
	depth     int         // panics in progress on the goroutine when the last frame line came
	origin    string      // the function that raised the latest panic
	entry     string      // the compiled function the interpreter called on the way there
	lost      bool        // the frames of the latest panic could not be followed
}

// startEvaluation forgets the last evaluation's panic; it runs on the evaluation goroutine.
func (t *panicTrace) startEvaluation() {
	id := currentGoroutine()
	t.mu.Lock()
	defer t.mu.Unlock()
	t.goroutine, t.frames, t.depth, t.origin, t.entry, t.lost = id, nil, 0, "", "", false
}

// latest gives the frames, origin and entry of the latest panic of the evaluation goroutine.
func (t *panicTrace) latest() ([]frameLine, string, string) {
	t.mu.Lock()
	defer t.mu.Unlock()
	return append([]frameLine(nil), t.frames...), t.origin, t.entry
}

// take records b when it is a frame line written by the interpreter and reports whether it
// was one; the caller drops it then.
func (t *panicTrace) take(b []byte) bool {
	m := frameLineForm.FindSubmatch(b)
	if m == nil {
		return false
	}
	stack := callers(2)
	if !writtenBy(stack, interpreterHandler) {
		return false
	}
	line, _ := strconv.Atoi(string(m[2]))
	col, _ := strconv.Atoi(string(m[3]))
	id := currentGoroutine()
	depth, origin, entry := unwinding(stack)
	t.mu.Lock()
	defer t.mu.Unlock()
	if id != t.goroutine {
		return true
	}
	frame := frameLine{file: string(m[1]), line: line, col: col}
	// The interpreter's handler of each interpreted function the panic leaves recovers it and
	// panics again with the same value, one panic more in progress each time. A line whose
	// panic the handler raised goes on with the panic before; any other starts a new one
	// (an earlier panic was recovered by the program, or a deferred function panicked).
	switch {
	case !strings.HasPrefix(origin, interpreterHandler+"."):
		t.frames, t.origin, t.entry, t.lost = []frameLine{frame}, origin, entry, false
	case t.lost || depth <= t.depth:
		// Not one more panic than at the line before: a panic that began and was recovered
		// in between (in a deferred function) took the place of the one followed here.
		t.frames, t.lost = nil, true
	default:
		t.frames = append(t.frames, frame)
	}
	t.depth = depth
	return true
}

// callers gives the names of the functions on the stack, innermost first, skipping skip.
func callers(skip int) []string {
	pcs := make([]uintptr, 256)
	n := runtime.Callers(skip, pcs)
	frames := runtime.CallersFrames(pcs[:n])
	var names []string
	for {
		f, more := frames.Next()
		names = append(names, f.Function)
		if !more {
			return names
		}
	}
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

// unwinding reads stack, the stack of a write made while a panic unwinds. It counts the
// panics in progress and names two functions of the innermost one. origin raised it (the
// interpreter's handler, when it panics again with the panic it recovered): the first
// function below the innermost runtime.gopanic that is neither the runtime's (which raises
// run-time errors on behalf of the code it runs) nor reflection's (through which the
// interpreter indexes, slices and dereferences). entry is the compiled function that the
// interpreter called, through reflection, on the way to origin ("" when the panic arose in
// the interpreter itself or the call did not come straight from it).
func unwinding(stack []string) (depth int, origin, entry string) {
	first := -1
	for i, name := range stack {
		if name == "runtime.gopanic" {
			if first < 0 {
				first = i
			}
			depth++
		}
	}
	if first < 0 {
		return 0, "", ""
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
					return depth, origin, entry
				}
				return depth, origin, ""
			case !isRuntimeOrReflection(below[j]):
				entry = below[j]
			}
		}
		return depth, origin, ""
	}
	return depth, "", ""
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
