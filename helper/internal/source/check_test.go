package source

import (
	"reflect"
	"strings"
	"testing"

	"tovrelkit/helper/internal/protocol"
)

func cells(codes ...string) []protocol.Source {
	var out []protocol.Source
	for i, c := range codes {
		out = append(out, protocol.Source{ID: string(rune('a' + i)), Code: c})
	}
	return out
}

func TestCheck(t *testing.T) {
	cases := []struct {
		name  string
		cells []protocol.Source
		want  []protocol.Diag
	}{
		{name: "no sources", cells: nil, want: []protocol.Diag{}},
		{
			name:  "cell-level name used by a later declaration is not reported",
			cells: cells("x := 1\n\nfunc f() int { return x }\n"),
			want:  []protocol.Diag{},
		},
		{
			name:  "earlier cell's variables are visible",
			cells: cells("import \"fmt\"\nn := 2", "fmt.Println(n * 2)\nn := 3\nfmt.Println(n)"),
			want:  []protocol.Diag{},
		},
		{
			name:  "syntax error in the target cell gives one hard diagnostic",
			cells: cells("x := 1", "y := (\nz := ]"),
			want:  []protocol.Diag{{Line: 2, Column: 3, Message: "expected ')', found ':='", Soft: false}},
		},
		{
			name:  "syntax error only in an earlier cell gives nothing",
			cells: cells("var = 1", "x := 1\n_ = x"),
			want:  []protocol.Diag{},
		},
		{
			name:  "import of os is refused",
			cells: cells("import \"os\"\nos.Exit(1)"),
			want:  []protocol.Diag{{Line: 1, Column: 8, Message: "package os is not available in TovrelKit"}},
		},
		{
			name:  "fmt imported in two cells is imported once",
			cells: cells("import \"fmt\"\nfmt.Println(1)", "import \"fmt\"\nfmt.Println(2)"),
			want:  []protocol.Diag{},
		},
		{
			name:  "type error at the cell's own position, soft unused variable",
			cells: cells("x := 1", "\nfunc g() {\n\tunused := 2\n}\nvar s string = 3"),
			want: []protocol.Diag{
				{Line: 3, Column: 2, Message: "declared and not used: unused", Soft: true},
				{Line: 5, Column: 16, Message: "cannot use 3 (untyped int constant) as string value in variable declaration"},
			},
		},
		{
			name: "tovrel package and new packages of the toolchain",
			cells: cells("import (\n\t\"tovrel\"\n\t\"math/rand/v2\"\n\t\"slices\"\n\t\"maps\"\n)\n" +
				"rows, err := tovrel.Query(\"select 1\")\nvar n int64\nn, err = tovrel.Exec(\"x\")\n" +
				"db := tovrel.DB()\n_ = db.Ping()\ntovrel.Display(rows)\n" +
				"_ = rand.IntN(3)\nfor k := range maps.Keys(map[string]int{}) { _ = k }\n" +
				"_ = slices.Sorted(maps.Keys(map[int]bool{}))\n_, _ = n, err"),
			want: []protocol.Diag{},
		},
		{
			name:  "problem outside the target cell is not reported",
			cells: cells("var s string = 1", "x := 2\n_ = x"),
			want:  []protocol.Diag{},
		},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			got := Check(c.cells)
			if !reflect.DeepEqual(got, c.want) {
				t.Errorf("Check =\n  %+v\nwant\n  %+v", got, c.want)
			}
		})
	}
}

func TestCheckSortsByLineStably(t *testing.T) {
	got := Check(cells("var b string = 1; var a string = 2\nvar c int = \"x\""))
	if len(got) != 3 {
		t.Fatalf("Check = %+v, want three diagnostics", got)
	}
	if got[0].Line != 1 || got[1].Line != 1 || got[2].Line != 2 || got[0].Column > got[1].Column {
		t.Errorf("diagnostics not in line order, checker order within a line: %+v", got)
	}
}

func TestFormat(t *testing.T) {
	cases := []struct {
		name, in, want string
		fails          bool
	}{
		{name: "whole file", in: "package main\nfunc main(){\nx:=1\n_ = x}", want: "package main\n\nfunc main() {\n\tx := 1\n\t_ = x\n}\n"},
		{name: "declarations", in: "var  a=1\nfunc f( ){}", want: "var a = 1\n\nfunc f() {}\n"},
		{name: "statements", in: "x:=1\nif x>0{x++}", want: "x := 1\nif x > 0 {\n\tx++\n}\n"},
		{name: "import then statement gets a blank line", in: "import \"fmt\"\nx:=1", want: "import \"fmt\"\n\nx := 1\n"},
		{
			name: "mixed statements and declarations keep a blank line that was there",
			in:   "x:=1\n\nfunc f(){}\ny:=2",
			want: "x := 1\n\nfunc f() {}\ny := 2\n",
		},
		{name: "a leading comment is kept by the fallback", in: "// notes\n\nimport \"fmt\"\nx:=1", want: "// notes\nimport \"fmt\"\n\nx := 1\n"},
		{name: "unparsable part fails with the text unchanged", in: "import \"fmt\"\nx := (", want: "import \"fmt\"\nx := (", fails: true},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			got, err := Format(c.in)
			if (err != nil) != c.fails {
				t.Fatalf("Format(%q) error = %v, want failure %v", c.in, err, c.fails)
			}
			if got != c.want {
				t.Errorf("Format(%q) = %q, want %q", c.in, got, c.want)
			}
			if !c.fails && !strings.HasSuffix(got, "\n") {
				t.Errorf("Format result %q does not end with a line feed", got)
			}
		})
	}
}
