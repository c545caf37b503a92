package worker

import (
	"fmt"
	"testing"
)

// cellStep is one cell of a sequence evaluated in one worker: what it must print and, when it
// must fail, the kind and position of its error.
type cellStep struct {
	code       string
	text       string
	errKind    string
	line, col  int
	errMessage string
}

// runSteps evaluates the cells one after another in a fresh worker and checks each.
func runSteps(t *testing.T, steps []cellStep) {
	t.Helper()
	p := startInProcess(t)
	for i, s := range steps {
		o := p.eval(fmt.Sprint("c", i), s.code)
		if o.text() != s.text {
			t.Errorf("cell %d (%q) printed %q, want %q", i, s.code, o.text(), s.text)
		}
		switch {
		case s.errKind == "" && o.err != nil:
			t.Errorf("cell %d (%q): unexpected error %+v", i, s.code, o.err)
		case s.errKind != "" && (o.err == nil || o.err.Kind != s.errKind || o.err.Line != s.line || o.err.Column != s.col ||
			(s.errMessage != "" && o.err.Message != s.errMessage)):
			t.Errorf("cell %d (%q): error %+v, want %s at %d:%d %q", i, s.code, o.err, s.errKind, s.line, s.col, s.errMessage)
		}
	}
}

// A statement chunk that starts with a call of a function literal runs once, in its own
// evaluation: later chunks of the cell and later cells do not run it again, nor the panic
// that followed it.
func TestFunctionLiteralCallRunsOnce(t *testing.T) {
	cases := []struct {
		name  string
		steps []cellStep
	}{
		{"alone", []cellStep{
			{code: "import \"fmt\"\nfunc() { fmt.Println(\"hi\") }()", text: "hi\n"},
			{code: "fmt.Println(\"next\")", text: "next\n"},
		}},
		{"followed by a panic", []cellStep{
			{code: "import \"fmt\"\nfunc() { fmt.Println(\"hi\") }()\npanic(\"boom\")", text: "hi\n", errKind: "panic", line: 3, col: 1, errMessage: "boom"},
			{code: "fmt.Println(\"next\")", text: "next\n"},
			{code: "fmt.Println(\"again\")", text: "again\n"},
		}},
		{"followed by a declaration and a run-time panic", []cellStep{
			{code: "import \"fmt\"\nfunc() { fmt.Println(\"hi\") }()\nvar s []int\n_ = s[3]", text: "hi\n", errKind: "panic", line: 4, col: 6},
			{code: "fmt.Println(\"next\")", text: "next\n"},
		}},
		{"with arguments, after a statement", []cellStep{
			{code: "import \"fmt\"\nn := 2\nfunc(k int) { fmt.Println(k * n) }(3)", text: "6\n"},
			{code: "n = 5\nfmt.Println(n)", text: "5\n"},
		}},
		// The compile error of a chunk that starts with a literal stays at the cell's place.
		{"compile error inside the literal", []cellStep{
			{code: "import \"fmt\"\nfunc() {\n\tfmt.Println(undefinedName)\n}()", errKind: "compile", line: 3, col: 14, errMessage: "undefined: undefinedName"},
			{code: "fmt.Println(\"next\")", text: "next\n"},
		}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) { runSteps(t, c.steps) })
	}
}
