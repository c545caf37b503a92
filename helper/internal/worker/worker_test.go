package worker

import (
	"bytes"
	"errors"
	"fmt"
	"reflect"
	"strings"
	"testing"

	"tovrelkit/helper/internal/protocol"
)

func TestToError(t *testing.T) {
	cases := []struct {
		name      string
		err       error
		kind      string
		chunkLine int
		want      protocol.Error
	}{
		{"position and count suffix", errors.New("notebook.go:3:5: undefined: x (and 2 more errors)"), "decl", 1,
			protocol.Error{Kind: "compile", Message: "undefined: x", Line: 3, Column: 5}},
		{"no file name", errors.New("4:2: expected operand"), "decl", 4,
			protocol.Error{Kind: "compile", Message: "expected operand", Line: 4, Column: 2}},
		{"column dropped on a statement chunk's first line", errors.New("2:9: undefined: y"), "stmt", 2,
			protocol.Error{Kind: "compile", Message: "undefined: y", Line: 2}},
		{"column kept after the first line", errors.New("3:9: undefined: y"), "stmt", 2,
			protocol.Error{Kind: "compile", Message: "undefined: y", Line: 3, Column: 9}},
		{"no position", errors.New("import \"os\" error: unable to find source"), "import", 1,
			protocol.Error{Kind: "compile", Message: "import \"os\" error: unable to find source"}},
		{"suffix at the start is kept", errors.New(" (and 1 more errors)"), "stmt", 1,
			protocol.Error{Kind: "compile", Message: " (and 1 more errors)"}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			if got := toError(c.err, c.kind, c.chunkLine); !reflect.DeepEqual(*got, c.want) {
				t.Errorf("toError = %+v, want %+v", *got, c.want)
			}
		})
	}
}

func TestNewImports(t *testing.T) {
	w := &worker{imported: map[string]string{"strings": "strings", "math/rand/v2": "rand"}}
	cases := []struct {
		src  string
		want []importLine
	}{
		{"import \"strings\"", nil},
		{"\n\nimport \"fmt\"", []importLine{{"\n\nimport \"fmt\"\n", "fmt", "fmt"}}},
		// The local name of math/rand/v2 is its package name, rand.
		{"\nimport (\n\ts \"strings\"\n\t\"math/rand/v2\"\n\t\"regexp\"\n)", []importLine{
			{"\n\nimport s \"strings\"\n", "strings", "s"},
			{"\n\n\n\nimport \"regexp\"\n", "regexp", "regexp"},
		}},
		{"import (", []importLine{{src: "import ("}}},
	}
	for _, c := range cases {
		if got := w.newImports(c.src); !reflect.DeepEqual(got, c.want) {
			t.Errorf("newImports(%q) = %q, want %q", c.src, got, c.want)
		}
	}
}

func TestEvaluationsInProcess(t *testing.T) {
	p := startInProcess(t)
	steps := []struct {
		code    string
		text    string // all printed text
		levels  string // levels of the entries, in order
		wantErr *protocol.Error
	}{
		{code: "import \"fmt\"\nfmt.Print(\"a\")\nfmt.Print(\"b\")\nfmt.Print(\"c\")\ntovrel.Display(1)\nfmt.Println(\"d\")",
			wantErr: &protocol.Error{Kind: "compile", Message: "undefined: tovrel", Line: 5, Column: 1}},
		{code: "import \"tovrel\"\nfmt.Print(\"a\")\nfmt.Print(\"b\")\ntovrel.Display([]int{1})\nfmt.Println(\"<d>\")",
			text: "ab<d>\n", levels: "log log display log"},
		{code: "x := 40\nfunc add(n int) int { return n + 2 }", levels: ""},
		{code: "fmt.Println(add(x))", text: "42\n", levels: "log"},
		{code: "func main() { fmt.Println(\"main ran\") }", text: "main ran\n", levels: "log"},
		{code: "panic(\"boom\")", wantErr: &protocol.Error{Kind: "panic", Message: "boom", Line: 1, Column: 1}},
		{code: "fmt.Println(x)", text: "40\n", levels: "log"},
		// The interpreter crashes compiling this (tovrel was never imported here): a compile error.
		{code: "rows, err := nowhere.Query(\"SELECT 1\")\nfmt.Println(rows, err)", wantErr: &protocol.Error{Kind: "compile", Message: "undefined: nowhere", Line: 1, Column: 14}},
		{code: "fmt.Println(x)", text: "40\n", levels: "log"},
		// Where the type checker and the interpreter both fail a cell, the checker's message wins.
		{code: "var s string = 1", wantErr: &protocol.Error{Kind: "compile", Message: "cannot use 1 (untyped int constant) as string value in variable declaration", Line: 1, Column: 16}},
		{code: "import \"os\"", wantErr: &protocol.Error{Kind: "compile", Message: "import \"os\" error: unable to find source related to: \"os\"", Line: 1, Column: 21}},
		// A failed import does not hide the imports after it from later cells.
		{code: "import (\n\t\"os\"\n\t\"strconv\"\n)", wantErr: &protocol.Error{Kind: "compile", Message: "import \"os\" error", Line: 2, Column: 8}},
		{code: "import \"strconv\"\nfmt.Println(strconv.Itoa(7))", text: "7\n", levels: "log"},
		// The same package under another name is imported again.
		{code: "import sc \"strconv\"\nfmt.Println(sc.Quote(\"q\"))", text: "\"q\"\n", levels: "log"},
	}
	for i, s := range steps {
		o := p.eval(fmt.Sprint("c", i), s.code)
		var levels []string
		for _, e := range o.logs {
			levels = append(levels, e.Level)
		}
		if s.wantErr != nil {
			if o.err == nil || o.err.Kind != s.wantErr.Kind || !strings.HasPrefix(o.err.Message, s.wantErr.Message) || o.err.Line != s.wantErr.Line || o.err.Column != s.wantErr.Column {
				t.Errorf("step %d (%q): error %+v, want %+v", i, s.code, o.err, s.wantErr)
			}
			continue
		}
		if o.err != nil {
			t.Errorf("step %d (%q): unexpected error %+v", i, s.code, o.err)
		}
		if got := strings.Join(levels, " "); got != s.levels || o.text() != s.text {
			t.Errorf("step %d (%q): levels %q text %q, want %q %q", i, s.code, got, o.text(), s.levels, s.text)
		}
	}
}

func TestDisplayThroughTheWorker(t *testing.T) {
	p := startInProcess(t)
	p.db = func(sql string, args []any) (*protocol.DBResult, string) {
		return &protocol.DBResult{Columns: []string{"b", "a"}, Rows: [][]any{{int64(1), "x"}}, HasRows: true}, ""
	}
	o := p.eval("c1", "import \"tovrel\"\nrows, _ := tovrel.Query(\"select b, a\")\ntovrel.Display(rows)\n"+
		"type P struct { Name string; age int; Score float64 }\ntovrel.Display([]P{{\"ann\", 3, 1.5}})\ntovrel.Display(map[string]int{\"k\": 1})\n"+
		"tovrel.Display([]map[string]any{{\"b\": 1, \"a\": \"x\"}})\nimport \"math\"\ntovrel.Display([]*P{{Score: math.NaN()}})\ntovrel.Display(&P{\"bob\", 4, 2})")
	if o.err != nil {
		t.Fatalf("error %+v", o.err)
	}
	want := []any{
		map[string]any{"t": "table", "columns": []any{"b", "a"}, "rows": []any{[]any{jsonNumber("1"), "x"}}},
		map[string]any{"t": "table", "columns": []any{"Name", "Score"}, "rows": []any{[]any{"ann", jsonNumber("1.5")}}},
		map[string]any{"t": "json", "text": "{\n  \"k\": 1\n}"},
		map[string]any{"t": "table", "columns": []any{"a", "b"}, "rows": []any{[]any{"x", jsonNumber("1")}}},
		map[string]any{"t": "table", "columns": []any{"Name", "Score"}, "rows": []any{[]any{"", nil}}},
		map[string]any{"t": "json", "text": "{\n  \"Name\": \"bob\",\n  \"Score\": 2\n}"},
	}
	if len(o.logs) != len(want) {
		t.Fatalf("logs = %+v", o.logs)
	}
	for i, e := range o.logs {
		if e.Level != "display" || !reflect.DeepEqual(e.Args[0], want[i]) {
			t.Errorf("entry %d = %s %#v, want display %#v", i, e.Level, e.Args[0], want[i])
		}
	}
}

func TestRunWorker_EndOfInput(t *testing.T) {
	cases := []struct {
		name    string
		input   string
		wantErr string // "" when the worker must end without an error
	}{
		{"closed after a cell", `{"op":"eval","id":"c1","code":"x := 1"}` + "\n", ""},
		{"closed at once", "", ""},
		{"a line that is not JSON", `{"op":"eval","id":"c1","code":"x := 1"}` + "\nnot json\n", "reading the application's messages: invalid character 'o' in literal null (expecting 'u')"},
		{"a message cut off by the end", `{"op":"eval","id":"c1","co`, "reading the application's messages: unexpected EOF"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			var out bytes.Buffer
			err := RunWorker(strings.NewReader(c.input), &out)
			switch {
			case c.wantErr == "" && err != nil:
				t.Fatalf("RunWorker = %v, want nil", err)
			case c.wantErr != "" && (err == nil || err.Error() != c.wantErr):
				t.Fatalf("RunWorker = %v, want %q", err, c.wantErr)
			}
			// Cells received before a clean end are evaluated before the worker returns.
			if c.wantErr == "" && strings.Contains(c.input, `"c1"`) && !strings.Contains(out.String(), `{"op":"done","id":"c1"}`) {
				t.Errorf("output %q, want c1's done", out.String())
			}
		})
	}
}
