package worker

import (
	"bytes"
	"encoding/json"
	"errors"
	"fmt"
	"reflect"
	"strconv"
	"strings"
	"testing"

	"tovrelkit/helper/internal/protocol"
)

// cellStep is one cell of a sequence run in one worker: what it must print and the error it
// must end with (the zero Error for none). A want with a kind but no message takes any message.
type cellStep struct {
	name string // the cell's id; the cell's code names it in reports when empty
	code string
	text string // all printed text
	want protocol.Error
}

// runSteps runs the steps in order in the worker and reports each that differs.
func runSteps(t *testing.T, p *peer, steps []cellStep) {
	t.Helper()
	for i, s := range steps {
		id, name := s.name, s.name
		if id == "" {
			id, name = fmt.Sprint("c", i), strconv.Quote(s.code)
		}
		o := p.eval(id, s.code)
		var got protocol.Error
		if o.err != nil {
			got = *o.err
		}
		want := s.want
		if want.Kind != "" && want.Message == "" {
			want.Message = got.Message
		}
		if got != want || o.text() != s.text {
			t.Errorf("%s: error %+v, output %q; want %+v, %q", name, got, o.text(), s.want, s.text)
		}
	}
}

// Cells in the notebook's own form (statements at the top, earlier cells' functions) that
// panic: the line and column named, or left out where the cell's code does not tell the place
// for sure. The interpreter's frame lines never reach the output.
func TestPanicPlaceInCells(t *testing.T) {
	p := startInProcess(t)
	steps := []cellStep{
		{"setup", "import (\n\t\"fmt\"\n\t\"strings\"\n)\nfunc at(xs []int, i int) int {\n\treturn xs[i]\n}", "", protocol.Error{}},
		{"statement index, column of the bracket", "var x []int\nfmt.Println(\"before\")\nfmt.Println(x[3])", "before\n",
			protocol.Error{Kind: "panic", Message: indexText, Line: 3, Column: 14}},
		// The rewrite turns range over an integer into a loop the interpreter knows; the
		// column is the cell's.
		{"rewritten cell", "var ys []int\nfor i := range 2 {\n\tfmt.Println(i, ys[i])\n}", "",
			protocol.Error{Kind: "panic", Message: indexText, Line: 3, Column: 19}},
		// fmt.Println given a literal cannot reach the function; the call of it on line 3
		// comes after, but the order of lines does not tell the order of running in general.
		{"function of an earlier cell: the calling line", "fmt.Println(\"calling\")\nv := at(nil, 2)", "calling\n",
			protocol.Error{Kind: "panic", Message: indexText, Line: 2, Column: 6}},
		{"function of an earlier cell and a later use", "v := at(nil, 2)\nfmt.Println(v)", "",
			protocol.Error{Kind: "panic", Message: indexText}},
		{"function of an earlier cell called on two lines", "fmt.Println(at([]int{1}, 0))\nfmt.Println(at(nil, 1))", "1\n",
			protocol.Error{Kind: "panic", Message: indexText}},
		{"two closes on two lines: no line", "c := make(chan int)\nclose(c)\nclose(c)", "",
			protocol.Error{Kind: "panic", Message: "close of closed channel"}},
		{"two candidates on one line: the line without a column", "var a, b []int\nfmt.Println(a[0], b[0])", "",
			protocol.Error{Kind: "panic", Message: indexText, Line: 2}},
		// A panic the cell recovered earlier does not speak for the one that ends it.
		{"after a recovered panic", "func safe() (r any) {\n\tdefer func() { r = recover() }()\n\tvar m map[int]int\n\tm[1] = 1\n\treturn\n}\n" +
			"fmt.Println(safe())\nvar z []int\nfmt.Println(z[1])", "assignment to entry in nil map\n",
			protocol.Error{Kind: "panic", Message: indexText, Line: 9, Column: 14}},
		{"in a function literal", "f := func(m map[string]int) {\n\tm[\"k\"] = 1\n}\nf(nil)", "",
			protocol.Error{Kind: "panic", Message: "assignment to entry in nil map", Line: 2, Column: 3}},
		{"method of a nil pointer", "type Box struct{ n int }\nfunc (b *Box) N() int {\n\treturn b.n\n}\nvar bx *Box\nfmt.Println(bx.N())", "",
			protocol.Error{Kind: "panic", Message: nilPointerText, Line: 3, Column: 11}},
		{"package function: only its calls count", "fmt.Println(strings.ToUpper(\"a\"))\nfmt.Println(strings.Repeat(\"a\", -1))", "A\n",
			protocol.Error{Kind: "panic", Message: "strings: negative Repeat count", Line: 2, Column: 13}},
		// A package function reached through a variable: every call but those naming other
		// package functions may be it.
		{"package function through a variable", "rep := strings.Repeat\nfmt.Println(rep(\"a\", 1))\nfmt.Println(strings.Repeat(\"a\", -1))", "a\n",
			protocol.Error{Kind: "panic", Message: "strings: negative Repeat count"}},
		{"type assertion in an earlier cell's function", "func asInt(v any) int { return v.(int) }", "", protocol.Error{}},
		{"type assertion reached from this cell", "fmt.Println(\"x\")\nfmt.Println(asInt(\"s\"))", "x\n",
			protocol.Error{Kind: "panic", Message: "interface conversion: interface {} is string, not int", Line: 2}},
		{"division in main", "func main() {\n\ta, b := 1, 0\n\tfmt.Println(a % b)\n}", "",
			protocol.Error{Kind: "panic", Message: "runtime error: integer divide by zero", Line: 3, Column: 16}},
		// A panic raised in a deferred function while another unwinds may be recovered
		// there or take the other's place: the way is not followed and the line left out.
		{"a deferred function panics again", "func wrap() {\n\tdefer func() {\n\t\tif r := recover(); r != nil {\n\t\t\tpanic(fmt.Sprint(\"wrapped: \", r))\n\t\t}\n\t}()\n\tpanic(\"inner\")\n}\nwrap()", "",
			protocol.Error{Kind: "panic", Message: "wrapped: inner"}},
		{"a deferred function fails after recovering", "func rescue() {\n\tdefer func() {\n\t\tif r := recover(); r != nil {\n\t\t\tvar m map[string]int\n\t\t\tm[\"x\"] = 1\n\t\t}\n\t}()\n\tpanic(\"first\")\n}\nrescue()", "",
			protocol.Error{Kind: "panic", Message: "assignment to entry in nil map"}},
		{"a panic recovered while another unwinds", "func boom() { var e []int; _ = e[0] }\nfunc quiet() {\n\tdefer func() { recover() }()\n\tboom()\n}\n" +
			"func third(x []int) int { return x[2] }\nfunc outer() int {\n\tdefer quiet()\n\treturn third(nil)\n}\nouter()", "",
			protocol.Error{Kind: "panic", Message: indexText}},
		{"deep in a recursion", "func deep(n int, xs []int) int {\n\tif n == 0 {\n\t\treturn xs[1]\n\t}\n\treturn deep(n-1, xs)\n}\nfmt.Println(deep(300, nil))", "",
			protocol.Error{Kind: "panic", Message: indexText, Line: 3, Column: 12}},
		// Another goroutine's panic, recovered there, leaves this goroutine's to be followed.
		{"after another goroutine's panic", "func inner() { var q []int; _ = q[9] }\ndone := make(chan bool)\ngo func() {\n\tdefer func() { recover(); done <- true }()\n\tinner()\n}()\n<-done\n" +
			"var m2 map[int]bool\nm2[1] = true", "", protocol.Error{Kind: "panic", Message: "assignment to entry in nil map", Line: 9, Column: 3}},
		{"the worker goes on", "fmt.Println(\"still here\")", "still here\n", protocol.Error{}},
	}
	runSteps(t, p, steps)
}

// Panics with values of the cells' own types read as Go prints them, and the cell that
// recovers such a value gets it back as it was panicked: assertions to its type hold. A text
// noted for one panic never speaks for another.
func TestPanicValuesOfCellTypes(t *testing.T) {
	p := startInProcess(t)
	steps := []cellStep{
		{"setup", "import \"fmt\"\ntype myErr struct{ s string }\nfunc (e myErr) Error() string { return \"my \" + e.s }\n" +
			"type ptrErr struct{ s string }\nfunc (e *ptrErr) Error() string { return \"ptr \" + e.s }\n" +
			"type Shape interface{ Area() float64 }\ntype Circle struct{ R float64 }\nfunc (c Circle) Area() float64 { return c.R }\n" +
			"func try(f func()) (r any) {\n\tdefer func() { r = recover() }()\n\tf()\n\treturn\n}", "", protocol.Error{}},
		{"recovered values asserted back to their types",
			"r := try(func() { panic(myErr{\"value\"}) })\nfmt.Println(r.(myErr).s)\n" +
				"func show(v any) {\n\tswitch e := v.(type) {\n\tcase *ptrErr:\n\t\tfmt.Println(e.s, e.Error())\n\t}\n}\nshow(try(func() { panic(&ptrErr{\"pointer\"}) }))",
			"value\npointer ptr pointer\n", protocol.Error{}},
		{"a recovered failed assertion reads as Go's",
			"fmt.Println(try(func() { var s Shape = Circle{1}; _ = s.(*Circle) }))",
			"interface conversion: main.Shape is main.Circle, not *main.Circle\n", protocol.Error{}},
		{"a value panicked again keeps its text",
			"func again() {\n\tdefer func() { panic(recover()) }()\n\tpanic(myErr{\"again\"})\n}\nagain()", "",
			protocol.Error{Kind: "panic", Message: "my again"}},
		// The first panic's note stays behind when it is recovered; the second panic, which
		// nothing noted, must not take it.
		{"a recovered panic's text does not speak for the next",
			"try(func() { panic(myErr{\"first\"}) })\npanic(\"second\")", "",
			protocol.Error{Kind: "panic", Message: "second", Line: 2, Column: 1}},
		{"an error variable holding the cell's error value",
			"func check(n int) error {\n\tif n < 0 {\n\t\treturn myErr{\"negative\"}\n\t}\n\treturn nil\n}\n" +
				"if err := check(-1); err != nil {\n\tpanic(err)\n}", "",
			protocol.Error{Kind: "panic", Message: "my negative", Line: 8, Column: 2}},
		{"the worker goes on", "fmt.Println(\"still here\")", "still here\n", protocol.Error{}},
	}
	runSteps(t, p, steps)
}

// Only the interpreter's own lines about a panic are kept out of the output: the same text
// written by anything else (as a program's write to standard error would be) arrives as it is.
func TestStandardErrorKeepsOtherWrites(t *testing.T) {
	var out bytes.Buffer
	w, err := newWorker(&out)
	if err != nil {
		t.Fatal(err)
	}
	w.trace.startEvaluation()
	lines := []string{"4:2: panic: main.f(...)\n", "cell2/_.go:1:28: panic: main(...)\n", "plain text\n"}
	for _, l := range lines {
		fmt.Fprint(errPrinter{w}, l)
	}
	var got []string
	dec := json.NewDecoder(&out)
	for dec.More() {
		var m protocol.Msg
		if err := dec.Decode(&m); err != nil {
			t.Fatal(err)
		}
		got = append(got, m.Entry.Args[0].(map[string]any)["v"].(string))
	}
	if strings.Join(got, "") != strings.Join(lines, "") {
		t.Errorf("standard error sent %q, want %q", got, lines)
	}
	if frames, _, _ := w.trace.latest(); len(frames) != 0 {
		t.Errorf("a write of the program was taken for the interpreter's: %+v", frames)
	}
}

func TestReportPanic(t *testing.T) {
	const interp = "github.com/traefik/yaegi/interp.getIndexArray.func2"
	cases := []struct {
		name   string
		value  any
		origin string
		want   panicReport
	}{
		{"index of a slice", "reflect: slice index out of range", interp, panicReport{message: indexText, kind: kindIndex}},
		{"index of a string", "reflect: string index out of range", interp, panicReport{message: indexText, kind: kindIndex}},
		{"slice bounds", "reflect.Value.Slice: string slice index out of bounds", interp, panicReport{message: sliceText, kind: kindSlice}},
		{"zero value", fmt.Errorf("reflect: call of reflect.Value.Field on zero Value"), interp, panicReport{message: nilPointerText, kind: kindNilPointer}},
		{"assertion with its position", fmt.Errorf("cell3/_.go:2:6: interface conversion: interface {} is nil, not int"), interp,
			panicReport{message: "interface conversion: interface {} is nil, not int", kind: kindPositioned, at: &frameLine{file: "cell3/_.go", line: 2, col: 6}}},
		{"nil function called", "reflect.Value.Call: call of nil function", interp, panicReport{message: nilPointerText, kind: kindNilPointer}},
		{"other positioned interpreter text", fmt.Errorf("cell3/_.go:4:1: method not found: Area"), interp,
			panicReport{message: "method not found: Area", kind: kindPositioned, at: &frameLine{file: "cell3/_.go", line: 4, col: 1}}},
		{"other interpreter text", "something else", interp, panicReport{message: "something else", kind: kindUnknown}},
		// The same text raised by a package function is that function's own.
		{"package function's text", "reflect: slice index out of range", "encoding/json.Marshal", panicReport{message: "reflect: slice index out of range", kind: kindLibrary}},
		{"no origin known", "boom", "", panicReport{message: "boom", kind: kindLibrary}},
		{"the program's panic with an error", reflect.ValueOf(errors.New("boom")), interp, panicReport{message: "boom", kind: kindBuiltin}},
		{"the program's panic with a number", reflect.ValueOf(42), interp, panicReport{message: "42", kind: kindBuiltin}},
		{"the program's panic with nil", reflect.ValueOf(nil), interp, panicReport{message: "panic called with nil argument", kind: kindBuiltin}},
		{"the program's panic with a nil error", reflect.ValueOf((*error)(nil)).Elem(), interp, panicReport{message: "panic called with nil argument", kind: kindBuiltin}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			got := reportPanic(c.value, c.origin)
			if got.message != c.want.message || got.kind != c.want.kind || fmt.Sprint(got.at) != fmt.Sprint(c.want.at) {
				t.Errorf("reportPanic = %+v (at %v), want %+v (at %v)", got, got.at, c.want, c.want.at)
			}
		})
	}
}

func TestCalleeName(t *testing.T) {
	cases := map[string]string{
		"strings.Repeat":                     "Repeat",
		"regexp.(*Regexp).MatchString":       "MatchString",
		"slices.Max[...]":                    "Max",
		"text/template.(*Template).Execute":  "Execute",
		"tovrelkit/helper/internal/x.New-fm": "New",
		"strings.Map.func1":                  "",
		"fmt.glob..func1":                    "",
	}
	for fn, want := range cases {
		if got := calleeName(fn); got != want {
			t.Errorf("calleeName(%q) = %q, want %q", fn, got, want)
		}
	}
}
