package worker

import (
	"testing"

	"tovrelkit/helper/internal/protocol"
)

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
			{code: "import \"fmt\"\nfunc() { fmt.Println(\"hi\") }()\npanic(\"boom\")", text: "hi\n", want: protocol.Error{Kind: "panic", Line: 3, Column: 1, Message: "boom"}},
			{code: "fmt.Println(\"next\")", text: "next\n"},
			{code: "fmt.Println(\"again\")", text: "again\n"},
		}},
		{"followed by a declaration and a run-time panic", []cellStep{
			{code: "import \"fmt\"\nfunc() { fmt.Println(\"hi\") }()\nvar s []int\n_ = s[3]", text: "hi\n", want: protocol.Error{Kind: "panic", Line: 4, Column: 6}},
			{code: "fmt.Println(\"next\")", text: "next\n"},
		}},
		{"with arguments, after a statement", []cellStep{
			{code: "import \"fmt\"\nn := 2\nfunc(k int) { fmt.Println(k * n) }(3)", text: "6\n"},
			{code: "n = 5\nfmt.Println(n)", text: "5\n"},
		}},
		// The compile error of a chunk that starts with a literal stays at the cell's place.
		{"compile error inside the literal", []cellStep{
			{code: "import \"fmt\"\nfunc() {\n\tfmt.Println(undefinedName)\n}()", want: protocol.Error{Kind: "compile", Line: 3, Column: 14, Message: "undefined: undefinedName"}},
			{code: "fmt.Println(\"next\")", text: "next\n"},
		}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) { runSteps(t, startInProcess(t), c.steps) })
	}
}

// Two values from one expression at a cell's top level: the variables keep their types for
// later cells, and a compile error on a rewritten line stays at the cell's column.
func TestTopLevelTwoValueDefinitions(t *testing.T) {
	runSteps(t, startInProcess(t), []cellStep{
		{code: "import \"fmt\"\nvar x any = 3\nv, ok := x.(int)\nm := map[string]float64{\"pi\": 3.14}\nf, found := m[\"pi\"]"},
		{code: "fmt.Printf(\"%T %T\\n\", v, f)\nfmt.Println(v+1, ok, f*2, found)", text: "int float64\n4 true 6.28 true\n"},
		{code: "for i := 0; i < 1; i++ { n, isInt := x.(int); fmt.Println(n, isInt, i) }\nfmt.Println(v)", text: "3 true 0\n3\n"},
		{code: "switch w := x.(type) { case int: fmt.Println(w * 10) }", text: "30\n"},
		// Faults on such lines are reported at the cell's columns.
		{code: "s, isStr := x.(string); fmt.Println(s, isStr, undefinedName)", want: protocol.Error{Kind: "compile", Line: 1, Column: 47, Message: "undefined: undefinedName"}},
		{code: "for i := 0; i < 1; i++ { n, isInt := x.(int); _ = n + \"a\" + isInt }", want: protocol.Error{Kind: "compile", Line: 1, Column: 51}},
		{code: "var none any\nfor i := 0; i < 1; i++ { n, isInt := x.(int); fmt.Println(n, isInt, none.(int)) }",
			want: protocol.Error{Kind: "panic", Line: 2, Column: 69, Message: "interface conversion: interface {} is nil, not int"}},
	})
}
