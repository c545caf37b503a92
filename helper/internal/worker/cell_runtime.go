package worker

import (
	"fmt"
	"os"
	"reflect"
	"strconv"

	"github.com/traefik/yaegi/interp"

	"tovrelkit/helper/internal/rewrite"
)

// The rewritten cells call a few functions of the worker (rewrite.Runtime): they live in a
// package of their own, imported into the interpreter under a name no cell can write before
// the first cell runs.

// runtimePath is the import path of the worker's functions for rewritten cells.
const runtimePath = "tovrelkit/cellruntime"

// useCellRuntime offers the worker's functions to the interpreter and imports them.
func (w *worker) useCellRuntime() error {
	table := map[string]reflect.Value{
		rewrite.PanicText: reflect.ValueOf(func(value any, text string) { w.notes.note(value, text) }),
		rewrite.PanicType: reflect.ValueOf(func(value any, typeName string) {
			w.notes.note(value, typedPanicText(value, typeName))
		}),
		rewrite.Go:        reflect.ValueOf(w.runGoroutine),
		rewrite.Recovered: reflect.ValueOf(recovered),
		rewrite.AssertionError: reflect.ValueOf(func(iface, dynamic, asserted string) error {
			return &assertionError{iface: iface, dynamic: dynamic, asserted: asserted}
		}),
		rewrite.TypeName: reflect.ValueOf(typeName),
	}
	if err := w.interp.Use(interp.Exports{runtimePath + "/cellruntime": table}); err != nil {
		return err
	}
	_, err := w.interp.Eval("import " + rewrite.Runtime + " " + strconv.Quote(runtimePath))
	return err
}

// recovered gives the value the cell panicked with, which the interpreter's recover wraps in
// its reflection of it.
func recovered(value any) any {
	if v, ok := value.(reflect.Value); ok && v.IsValid() && v.CanInterface() {
		return v.Interface()
	}
	return value
}

// assertionError is the panic value of a failed type assertion, a run-time error as Go's is.
type assertionError struct{ iface, dynamic, asserted string }

func (e *assertionError) Error() string {
	return "interface conversion: " + e.iface + " is " + e.dynamic + ", not " + e.asserted
}

// RuntimeError marks the error as a run-time error, as runtime.Error does.
func (e *assertionError) RuntimeError() {}

// typeName is Go's name of the dynamic type of a value a failed assertion found: "nil" for
// none.
func typeName(value any) string {
	if value == nil {
		return "nil"
	}
	return fmt.Sprintf("%T", value)
}

// evaluation is the cell being evaluated, as the interpreter got it: what a goroutine's
// panic needs to find its line.
type evaluation struct {
	code, file string
	prepared   rewrite.Result
	packages   map[string]bool // the local names of the imported packages
}

func (w *worker) setEvaluation(e evaluation) {
	w.evalMu.Lock()
	defer w.evalMu.Unlock()
	w.current = e
}

func (w *worker) currentEvaluation() evaluation {
	w.evalMu.Lock()
	defer w.evalMu.Unlock()
	return w.current
}

// crashProcess ends the worker after a goroutine's panic: Go's report on standard error,
// which the application reads as the reason, and Go's exit status for a panic.
var crashProcess = func(report string) {
	fmt.Fprint(os.Stderr, report)
	os.Exit(2)
}

// runGoroutine runs the function of a cell's go statement. A panic that leaves it cannot be
// recovered anywhere else, and ends a Go program: it ends the worker, with Go's text for the
// panic (and the cell's line, when known) as the first line on standard error. The output
// sent before stays sent; no message is cut off, since the output lock is held to the end.
func (w *worker) runGoroutine(f func()) {
	latest, stop := w.trace.follow()
	defer stop()
	defer w.notes.forget()
	defer func() {
		value := recover()
		if value == nil {
			return
		}
		w.outMu.Lock()
		crashProcess(w.goroutinePanicReport(value, latest()))
	}()
	f()
}

// goroutinePanicReport is what Go prints when a goroutine's panic ends the program, as far as
// the worker knows it: "panic: " and the text, then the goroutine's place in the cell.
func (w *worker) goroutinePanicReport(value any, state panicState) string {
	e := w.currentEvaluation()
	report := reportPanic(value, state.origin)
	if report.kind == kindLibrary {
		report.callee = calleeName(state.entry)
	}
	if report.kind == kindBuiltin {
		if text, ok := w.notes.textFor(value); ok {
			report.message = text
		}
	}
	text := "panic: " + report.message
	if e.file == "" {
		return text + "\n"
	}
	line, _ := panicSite(e.code, e.file, state.frames, report, e.packages)
	if line > 0 {
		line, _ = e.prepared.Position(line, 0)
		text += " (in a goroutine, line " + strconv.Itoa(line) + ")"
	}
	return text + "\n"
}
