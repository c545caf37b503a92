package source

import (
	"reflect"
	"strings"
	"testing"
)

func TestSplitCell(t *testing.T) {
	cases := []struct {
		name    string
		code    string
		want    []Chunk
		hasMain bool
	}{
		{
			name: "statement then function using it",
			code: "x := 1\n\nfunc f() int { return x }\n",
			want: []Chunk{
				{Kind: KindStmt, Src: "x := 1\n\n", Line: 1},
				{Kind: KindDecl, Src: "\n\nfunc f() int { return x }\n", Line: 3},
			},
		},
		{
			name: "package clause blanked",
			code: "package foo\nconst a = 1\nvar b = 2\n",
			want: []Chunk{{Kind: KindDecl, Src: "\nconst a = 1\nvar b = 2\n", Line: 2}},
		},
		{
			name:    "main renamed, method main kept",
			code:    "func (T) main() {}\nfunc main() { println(1) }\n",
			want:    []Chunk{{Kind: KindDecl, Src: "func (T) main() {}\nfunc tovrelMain__() { println(1) }\n", Line: 1}},
			hasMain: true,
		},
		{
			name: "method named main does not set the flag",
			code: "type T int\nfunc (T) main() {}\n",
			want: []Chunk{{Kind: KindDecl, Src: "type T int\nfunc (T) main() {}\n", Line: 1}},
		},
		{
			name: "function literal called at once is a statement, method a declaration",
			code: "func() { println(1) }()\nfunc (t T) M() {}\n",
			want: []Chunk{
				{Kind: KindStmt, Src: "func() { println(1) }()\n", Line: 1},
				{Kind: KindDecl, Src: "\nfunc (t T) M() {}\n", Line: 2},
			},
		},
		{name: "only comments", code: "// nothing\n/* here */\n\n", want: nil},
		{
			name: "three statements on one line",
			code: "a := 1; var b = 2; a = b",
			want: []Chunk{
				{Kind: KindStmt, Src: "a := 1; ", Line: 1},
				{Kind: KindDecl, Src: "var b = 2; ", Line: 1},
				{Kind: KindStmt, Src: "a = b", Line: 1},
			},
		},
		{
			name: "imports, a for loop's semicolons start nothing",
			code: "import \"fmt\"\nfor i := 0; i < 3; i++ { fmt.Println(i) }\n",
			want: []Chunk{
				{Kind: KindImport, Src: "import \"fmt\"\n", Line: 1},
				{Kind: KindStmt, Src: "\nfor i := 0; i < 3; i++ { fmt.Println(i) }\n", Line: 2},
			},
		},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			got, hasMain := SplitCell(c.code)
			// Off is pinned apart: the chunk's text stands at Off in the cell, unless the
			// chunk was changed (main renamed).
			for i := range got {
				body := strings.TrimLeft(got[i].Src, "\n")
				if !strings.Contains(body, MainName) && !strings.HasPrefix(c.code[got[i].Off:], body) {
					t.Errorf("chunk %d of %q: Off %d does not point at its text %q", i, c.code, got[i].Off, body)
				}
				got[i].Off = 0
			}
			if !reflect.DeepEqual(got, c.want) || hasMain != c.hasMain {
				t.Errorf("SplitCell(%q) =\n  %#v, %v\nwant\n  %#v, %v", c.code, got, hasMain, c.want, c.hasMain)
			}
		})
	}
}

func TestIsFuncDecl(t *testing.T) {
	cases := []struct {
		code string
		want bool
	}{
		{"func f() {}", true},
		{"func (r T) M() {}", true},
		{"func (r *T[K]) M[]", true},
		{"func() {}()", false},
		{"func (x int) int { return x }(1)", false},
		{"func", false},
		{"func (r T", false},
		{"func (r T) M", false},
	}
	for _, c := range cases {
		if got := isFuncDecl(scan(c.code), 0); got != c.want {
			t.Errorf("isFuncDecl(%q) = %v, want %v", c.code, got, c.want)
		}
	}
}

func TestRenameMain(t *testing.T) {
	cases := []struct{ in, want string }{
		{"func main() {}\nfunc main() {}", "func tovrelMain__() {}\nfunc main() {}"},
		{"func mainly() {}", "func mainly() {}"},
		{"var main = 1", "var main = 1"},
		{"// func main\nfunc main() {}", "// func main\nfunc tovrelMain__() {}"},
	}
	for _, c := range cases {
		if got := renameMain(c.in); got != c.want {
			t.Errorf("renameMain(%q) = %q, want %q", c.in, got, c.want)
		}
	}
}

func TestSplitParts(t *testing.T) {
	cases := []struct {
		code string
		want []string
	}{
		{"package p\nimport \"fmt\"\nx := 1\ny := 2\nfunc f() {}\n",
			[]string{"package p\n", "import \"fmt\"\n", "x := 1\ny := 2\n", "func f() {}\n"}},
		{"var a = 1\nconst b = 2\ntype T int\n", []string{"var a = 1\nconst b = 2\ntype T int\n"}},
		{"// lead\nx := 1", []string{"x := 1"}},
		{"", []string{}},
	}
	for _, c := range cases {
		if got := splitParts(c.code); !reflect.DeepEqual(got, c.want) {
			t.Errorf("splitParts(%q) = %q, want %q", c.code, got, c.want)
		}
	}
}

func TestTopLevelNames(t *testing.T) {
	cases := []struct {
		code string
		want []string
	}{
		{"a, b := 1, 2\nvar c, d int\nconst e = 1\nx = 3", []string{"a", "b", "c", "d", "e"}},
		{"if true { inner := 1; _ = inner }\nfor i := 0; i < 1; i++ {}", nil},
		{"var (\n f = 1\n g, h = 2, 3\n)\ntype T int", []string{"f", "g", "h"}},
		{"x := ", nil},
	}
	for _, c := range cases {
		if got := topLevelNames(c.code); !reflect.DeepEqual(got, c.want) {
			t.Errorf("topLevelNames(%q) = %q, want %q", c.code, got, c.want)
		}
	}
}

func TestIgnorable(t *testing.T) {
	names := map[string]bool{"x": true}
	cases := []struct {
		msg  string
		want bool
	}{
		{"no new variables on left side of :=", true},
		{"declared and not used: x", true},
		{"declared and not used: y", false},
		{"undefined: x", true},
		{"undefined: y", false},
		{"x redeclared in this block", true},
		{"y redeclared in this block", false},
		{"cannot use x (variable of type int) as string value", false},
	}
	for _, c := range cases {
		if got := ignorable(c.msg, names); got != c.want {
			t.Errorf("ignorable(%q) = %v, want %v", c.msg, got, c.want)
		}
	}
}

func TestScanKeepsOffsetsAndSemicolons(t *testing.T) {
	toks := scan("a := 1 // c\nb")
	var lits []string
	for _, tk := range toks {
		lits = append(lits, tk.tok.String()+"@"+strings.TrimSpace(tk.lit))
	}
	want := []string{"IDENT@a", ":=@", "INT@1", ";@", "IDENT@b", ";@"}
	if !reflect.DeepEqual(lits, want) {
		t.Fatalf("scan tokens = %q, want %q", lits, want)
	}
	if toks[4].off != 12 || toks[4].line != 2 {
		t.Errorf("b at offset %d line %d, want 12 line 2", toks[4].off, toks[4].line)
	}
}
