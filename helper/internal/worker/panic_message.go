package worker

import (
	"fmt"
	"reflect"
	"regexp"
	"strconv"
	"strings"
)

// panicKind says what raised a panic, which decides both the message a cell shows and the
// operations of the cell that can have raised it (panicSite).
type panicKind int

const (
	kindUnknown    panicKind = iota // raised by the interpreter for a reason not known here
	kindBuiltin                     // the program's own call of panic
	kindLibrary                     // raised by a package function the program called
	kindIndex                       // index out of range
	kindSlice                       // slice bounds out of range
	kindNilMap                      // assignment to an entry of a nil map
	kindNilPointer                  // nil pointer dereference
	kindDivide                      // integer division by zero
	kindPositioned                  // raised by the interpreter with the position of the operation
	kindSend                        // send on a closed channel
	kindClose                       // close of a closed or nil channel
	// kindReached stands for any panic raised in an interpreted function of another cell (or
	// of the worker's own source) that the cell's code called, directly or through a package
	// function it handed a function or a value to.
	kindReached
)

// panicReport is what a panic means for the cell: Go's text for it and where it was raised.
type panicReport struct {
	message string
	kind    panicKind
	// at is the position the interpreter gave with its message (a failed type assertion,
	// a method not found): the file the code was compiled under, the line and the column.
	at *frameLine
	// callee is the name of the package function (or method) the program called that
	// raised a kindLibrary panic, when known ("" otherwise).
	callee string
}

var goIdentifier = regexp.MustCompile(`^[A-Za-z_][A-Za-z0-9_]*$`)

// calleeName is the name under which a program calls the compiled function named fn on a
// stack ("strings.Repeat", "regexp.(*Regexp).MatchString", "slices.Max[...]"): its last
// element, or "" when that is no plain name (a function literal, a wrapper).
func calleeName(fn string) string {
	fn = strings.TrimSuffix(fn, "-fm")
	if i := strings.Index(fn, "["); i >= 0 {
		fn = fn[:i]
	}
	if i := strings.LastIndexAny(fn, "./"); i >= 0 {
		fn = fn[i+1:]
	}
	if !goIdentifier.MatchString(fn) || strings.HasPrefix(fn, "func") {
		return ""
	}
	return fn
}

var (
	positionedForm  = regexp.MustCompile(`^(?:(\S+?\.go):)?(\d+):(\d+): (.*)$`)
	zeroValueForm   = regexp.MustCompile(`^reflect: call of reflect\.Value\.\w+ on zero Value$`)
	indexForms      = []string{"reflect: slice index out of range", "reflect: array index out of range", "reflect: string index out of range"}
	sliceBoundsForm = regexp.MustCompile(`^reflect\.Value\.Slice3?: (?:string )?slice index out of bounds$`)
)

// Go's texts for the run-time errors whose interpreter text differs. The interpreter indexes
// and slices through reflection, whose panics name neither index nor length, so those are
// Go's texts without the figures.
const (
	indexText      = "runtime error: index out of range"
	sliceText      = "runtime error: slice bounds out of range"
	nilPointerText = "runtime error: invalid memory address or nil pointer dereference"
)

// reportPanic reads a recovered panic value. origin is the function that raised the panic,
// the first one below the panic on its stack that is neither the runtime's nor reflection's
// ("" when unknown).
func reportPanic(value any, origin string) panicReport {
	if v, ok := value.(reflect.Value); ok {
		// The interpreter's panic builtin panics with the reflected value. Go turns a nil
		// argument into a run-time error of its own.
		if isNil(v) {
			return panicReport{message: "panic called with nil argument", kind: kindBuiltin}
		}
		return panicReport{message: goPanicText(v), kind: kindBuiltin}
	}
	text := goPanicText(reflect.ValueOf(value))
	if !strings.HasPrefix(origin, interpreterPackage) {
		return panicReport{message: text, kind: kindLibrary}
	}
	if m := positionedForm.FindStringSubmatch(text); m != nil {
		// A failed type assertion reads as Go's after the position.
		line, _ := strconv.Atoi(m[2])
		col, _ := strconv.Atoi(m[3])
		return panicReport{message: m[4], kind: kindPositioned, at: &frameLine{file: m[1], line: line, col: col}}
	}
	switch {
	case contains(indexForms, text):
		return panicReport{message: indexText, kind: kindIndex}
	case strings.HasPrefix(text, "runtime error: index out of range"):
		return panicReport{message: text, kind: kindIndex}
	case sliceBoundsForm.MatchString(text):
		return panicReport{message: sliceText, kind: kindSlice}
	case strings.HasPrefix(text, "runtime error: slice bounds out of range"):
		return panicReport{message: text, kind: kindSlice}
	case text == "assignment to entry in nil map":
		return panicReport{message: text, kind: kindNilMap}
	case zeroValueForm.MatchString(text), text == nilPointerText, text == "reflect.Value.Call: call of nil function":
		return panicReport{message: nilPointerText, kind: kindNilPointer}
	case text == "runtime error: integer divide by zero":
		return panicReport{message: text, kind: kindDivide}
	case text == "send on closed channel":
		return panicReport{message: text, kind: kindSend}
	case text == "close of closed channel" || text == "close of nil channel":
		return panicReport{message: text, kind: kindClose}
	}
	return panicReport{message: text, kind: kindUnknown}
}

// interpreterPackage prefixes the names of the interpreter's functions on a stack.
const interpreterPackage = "github.com/traefik/yaegi/interp."

// goPanicText is what Go prints after "panic: " for a value: an error's Error text, a
// Stringer's String text, else the value as fmt prints it.
func goPanicText(v reflect.Value) string {
	for v.IsValid() {
		inner, ok := valueInside(v)
		if !ok {
			break
		}
		v = inner
	}
	if !v.IsValid() {
		return "nil"
	}
	if !v.CanInterface() {
		return fmt.Sprint(v)
	}
	switch x := v.Interface().(type) {
	case error:
		return x.Error()
	case fmt.Stringer:
		return x.String()
	}
	return fmt.Sprint(v)
}

// isNil tells whether v holds no value: nothing, or an interface holding nothing.
func isNil(v reflect.Value) bool {
	for v.IsValid() && v.Kind() == reflect.Interface && !v.IsNil() {
		v = v.Elem()
	}
	if !v.IsValid() || (v.Kind() == reflect.Interface && v.IsNil()) {
		return true
	}
	if inner, ok := valueInside(v); ok {
		return isNil(inner)
	}
	return v.CanInterface() && v.Interface() == nil
}

// valueInside gives the reflected value that v holds, when v holds one.
func valueInside(v reflect.Value) (reflect.Value, bool) {
	if !v.CanInterface() {
		return reflect.Value{}, false
	}
	inner, ok := v.Interface().(reflect.Value)
	return inner, ok
}

func contains(list []string, s string) bool {
	for _, x := range list {
		if x == s {
			return true
		}
	}
	return false
}
