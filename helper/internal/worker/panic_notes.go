package worker

import (
	"reflect"
	"strconv"
	"sync"
	"unsafe"
)

// panicNotes holds, per goroutine, Go's text for the value a rewritten call of panic is about
// to panic with (see the rewrite's PanicText): the interpreter hands the worker a value of a
// cell's type without its methods and its type's name, so the text must be taken while the
// cell's code still has them. A note speaks for a panic only when the panic's value equals
// the noted one: a noted panic that the cell recovered leaves its note behind, and a later
// panic with another value must not take it.
type panicNotes struct {
	mu    sync.Mutex
	notes map[int64]panicNote // goroutine id -> the latest note made on it
}

type panicNote struct {
	value any
	text  string
}

// maxNotes bounds the table: goroutines that noted a panic, recovered it and ended without
// a goroutine wrapper forgetting them leave notes behind.
const maxNotes = 1024

func (n *panicNotes) note(value any, text string) {
	id := currentGoroutine()
	n.mu.Lock()
	defer n.mu.Unlock()
	if n.notes == nil || len(n.notes) >= maxNotes {
		n.notes = map[int64]panicNote{}
	}
	n.notes[id] = panicNote{value: value, text: text}
}

// textFor takes the calling goroutine's note and gives its text when it was made for the
// panic value (as the interpreter panicked with it).
func (n *panicNotes) textFor(panicked any) (string, bool) {
	id := currentGoroutine()
	n.mu.Lock()
	note, ok := n.notes[id]
	delete(n.notes, id)
	n.mu.Unlock()
	if !ok {
		return "", false
	}
	v, isValue := panicked.(reflect.Value)
	if !isValue {
		return "", false
	}
	for v.IsValid() && v.Kind() == reflect.Interface && !v.IsNil() {
		v = v.Elem()
	}
	for v.IsValid() {
		inner, ok := valueInside(v)
		if !ok {
			break
		}
		v = inner
	}
	if !v.IsValid() || !v.CanInterface() || !reflect.DeepEqual(v.Interface(), note.value) {
		return "", false
	}
	return note.text, true
}

// forget drops the calling goroutine's note.
func (n *panicNotes) forget() {
	id := currentGoroutine()
	n.mu.Lock()
	defer n.mu.Unlock()
	delete(n.notes, id)
}

// typedPanicText is Go's text for a panic value of a type without Error or String method,
// named typeName ("main.code"): a value of a basic kind in the type's name, as
// main.code(3) or main.name("x"), anything else as the type in parentheses and the address
// of the value.
func typedPanicText(value any, typeName string) string {
	v := reflect.ValueOf(value)
	switch v.Kind() {
	case reflect.String:
		return typeName + `("` + v.String() + `")`
	case reflect.Bool:
		return typeName + "(" + strconv.FormatBool(v.Bool()) + ")"
	case reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32, reflect.Int64:
		return typeName + "(" + strconv.FormatInt(v.Int(), 10) + ")"
	case reflect.Uint, reflect.Uint8, reflect.Uint16, reflect.Uint32, reflect.Uint64, reflect.Uintptr:
		return typeName + "(" + strconv.FormatUint(v.Uint(), 10) + ")"
	case reflect.Float32:
		return typeName + "(" + strconv.FormatFloat(v.Float(), 'g', -1, 32) + ")"
	case reflect.Float64:
		return typeName + "(" + strconv.FormatFloat(v.Float(), 'g', -1, 64) + ")"
	case reflect.Complex64:
		return typeName + strconv.FormatComplex(v.Complex(), 'g', -1, 64)
	case reflect.Complex128:
		return typeName + strconv.FormatComplex(v.Complex(), 'g', -1, 128)
	}
	// Go prints the address its interface value holds; so does this, of the value as the
	// worker received it.
	data := (*[2]unsafe.Pointer)(unsafe.Pointer(&value))[1]
	return "(" + typeName + ") 0x" + strconv.FormatUint(uint64(uintptr(data)), 16)
}
