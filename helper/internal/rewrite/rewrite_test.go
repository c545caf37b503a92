package rewrite

import (
	"strings"
	"testing"
)

// Source in, source out for the tricky cases of the rewrite. Each case runs in a fresh
// session after the cells of before.
func TestRewrite(t *testing.T) {
	cases := []struct {
		name   string
		before []string
		code   string
		want   string // the rewritten cell; "" when the cell must be refused
		fail   string // part of the refusal's message
	}{
		{
			name: "range over an integer keeps a fresh variable per iteration in a block of its own",
			code: "x := 1\nfor x := range 2 { x := x * 2; _ = x }\n_ = x\n",
			want: "x := 1\nfor tovrelI1__, tovrelN2__ := int(0), int(2); tovrelI1__ < tovrelN2__; tovrelI1__++ { x := tovrelI1__; _ = x; { x := x * 2; _ = x }}\n_ = x\n",
		},
		{
			name: "range over a typed integer assigns to an outer variable",
			code: "type Day int\nvar d Day\nfor d = range Day(3) {}\n",
			want: "type Day int\nvar d Day\nfor tovrelI1__, tovrelN2__ := Day(0), Day(Day(3)); tovrelI1__ < tovrelN2__; tovrelI1__++ { d = tovrelI1__; {}}\n",
		},
		{
			name: "a captured three-clause variable changed in the body is copied back, also at continue",
			code: "var fs []func()\nfor i := 0; i < 3; i++ {\n\tif i == 1 { i++; continue }\n\tfs = append(fs, func() { println(i) })\n}",
			want: "var fs []func()\nfor tovrelL1__ := 0; tovrelL1__ < 3; tovrelL1__++ { i := tovrelL1__; {\n\tif i == 1 { i++; { tovrelL1__ = i; continue } }\n\tfs = append(fs, func() { println(i) })\n}; tovrelL1__ = i;}",
		},
		{
			name: "a loop variable that does not escape is left alone",
			code: "s := 0\nfor i := 0; i < 3; i++ { s += i }\nfor _, v := range []int{1} { s += v }\n",
			want: "s := 0\nfor i := 0; i < 3; i++ { s += i }\nfor _, v := range []int{1} { s += v }\n",
		},
		{
			name: "the address of a range variable",
			code: "var ps []*string\nfor _, s := range []string{\"a\"} { ps = append(ps, &s) }\n",
			want: "var ps []*string\nfor _, tovrelL1__ := range []string{\"a\"} { s := tovrelL1__; { ps = append(ps, &s) }}\n",
		},
		{
			name: "return from nested loops over functions goes out through both",
			code: "func each(yield func(int) bool) {}\nfunc g() int {\n\tfor i := range each {\n\t\tfor j := range each {\n\t\t\tif j == 3 { return i }\n\t\t}\n\t}\n\treturn 0\n}",
			want: "func each(yield func(int) bool) {}\nfunc g() int {\n\t{ var tovrelCtl1__ int; _ = tovrelCtl1__; var tovrelR3__ int; (each)(func(i int) bool { {\n\t\t{ var tovrelCtl2__ int; _ = tovrelCtl2__; (each)(func(j int) bool { {\n\t\t\tif j == 3 { { tovrelR3__ = i; tovrelCtl2__ = 1; return false } }\n\t\t}; return true }); if tovrelCtl2__ == 1 { { tovrelCtl1__ = 1; return false } }; }\n\t}; return true }); if tovrelCtl1__ == 1 { return tovrelR3__ }; }\n\treturn 0\n}",
		},
		{
			name: "labelled continue and break of an outer loop, and the loop's own break",
			code: "func each(yield func(int) bool) {}\nouter:\nfor i := range 2 {\n\tfor v := range each {\n\t\tif v == 1 { continue outer }\n\t\tif v == 2 { break outer }\n\t\tif v == i { break }\n\t}\n}",
			want: "func each(yield func(int) bool) {}\nouter:\nfor tovrelI1__, tovrelN2__ := int(0), int(2); tovrelI1__ < tovrelN2__; tovrelI1__++ { i := tovrelI1__; _ = i; {\n\t{ var tovrelCtl3__ int; _ = tovrelCtl3__; (each)(func(v int) bool { {\n\t\tif v == 1 { { tovrelCtl3__ = 1; return false } }\n\t\tif v == 2 { { tovrelCtl3__ = 2; return false } }\n\t\tif v == i { return false }\n\t}; return true }); if tovrelCtl3__ == 1 { continue outer }; if tovrelCtl3__ == 2 { break outer }; }\n}}",
		},
		{
			name:   "top-level comma-ok reads and assigned map reads become a literal's call; a call and a definition in a function stay",
			code:   "m := map[string]int{}\nv, ok := m[\"k\"]\nv, ok = m[\"k\"]\nc := make(chan []byte)\nb, open := <-c\nn, err := fmt.Println()\nf := func() { w, ok := m[\"k\"]; _, _ = w, ok }\n_, _, _, _, _, _, _ = v, ok, b, open, n, err, f\n",
			want:   "m := map[string]int{}\nv, ok := func() (tovrelValue1__ int, tovrelOK2__ bool) { tovrelValue1__, tovrelOK2__ = m[\"k\"]; return }()\nv, ok = func() (tovrelValue3__ int, tovrelOK4__ bool) { tovrelValue3__, tovrelOK4__ = m[\"k\"]; return }()\nc := make(chan []byte)\nb, open := func() (tovrelValue5__ []byte, tovrelOK6__ bool) { tovrelValue5__, tovrelOK6__ = <-c; return }()\nn, err := fmt.Println()\nf := func() { w, ok := m[\"k\"]; _, _ = w, ok }\n_, _, _, _, _, _, _ = v, ok, b, open, n, err, f\n",
			before: []string{"import \"fmt\""},
		},
		{
			name:   "in a top-level loop the new variables are declared first, headers get a block of their own, assertions a literal's call",
			code:   "var x any\nfor i := 0; i < 2; i++ {\n\tn, err := fmt.Println()\n\ti, ok := x.(int)\n\tif s, ok := x.(string); ok { _ = s }\n\t_, _, _, _ = n, err, i, ok\n}\n",
			want:   "var x any\nfor i := 0; i < 2; i++ {\n\tvar n int; var err error; n, err = fmt.Println()\n\tvar i int; var ok bool; i, ok = func() (tovrelValue1__ int, tovrelOK2__ bool) { tovrelValue1__, tovrelOK2__ = x.(int); return }()\n\t{ var s string; var ok bool; if s, ok = func() (tovrelValue3__ string, tovrelOK4__ bool) { tovrelValue3__, tovrelOK4__ = x.(string); return }(); ok { _ = s } }\n\t_, _, _, _ = n, err, i, ok\n}\n",
			before: []string{"import \"fmt\""},
		},
		{
			name: "a top-level type switch that binds goes in a block, with its label; one that does not bind stays",
			code: "var x any\nL: switch v := x.(type) { case int: _ = v; break L }\nswitch x.(type) {}\n",
			want: "var x any\n{ L: switch v := x.(type) { case int: _ = v; break L } }\nswitch x.(type) {}\n",
		},
		{
			name: "a select's receive outside functions goes through variables declared around the select",
			code: "c := make(chan string)\nL: select {\ncase v, ok := <-c: _, _ = v, ok; break L\ncase _, ok := <-c: _ = ok\n}\nfunc f() { select { case v, ok := <-c: _, _ = v, ok } }\n",
			want: "c := make(chan string)\n{ var tovrelReceived1__ string; var tovrelReceived2__ bool; { var tovrelReceived3__ string; var tovrelReceived4__ bool; L: select {\ncase tovrelReceived1__, tovrelReceived2__ = <-c: v, ok := tovrelReceived1__, tovrelReceived2__; _, _ = v, ok; break L\ncase tovrelReceived3__, tovrelReceived4__ = <-c: ok := tovrelReceived4__; _ = ok\n} } }\nfunc f() { select { case v, ok := <-c: _, _ = v, ok } }\n",
		},
		{
			name: "a declaration of two values outside functions becomes declarations and an assignment; one in parentheses stays",
			code: "var x any\nvar v, ok = x.(int)\nfor i := 0; i < 2; i++ { var s, isStr = x.(string); _, _ = s, isStr }\nvar (a, b = x.(int))\nfunc f() { var v, ok = x.(int); _, _ = v, ok }\n",
			want: "var x any\nvar v int; var ok bool; v, ok = x.(int)\nfor i := 0; i < 2; i++ { var s string; var isStr bool; s, isStr = x.(string); _, _ = s, isStr }\nvar (a, b = x.(int))\nfunc f() { var v, ok = x.(int); _, _ = v, ok }\n",
		},
		{
			name: "a variable whose type is hidden by a local name is left as written",
			code: "type T int\nm := map[int]T{}\nfor T := 0; T < 1; T++ { v, ok := m[T]; _, _ = v, ok }\n",
			want: "type T int\nm := map[int]T{}\nfor T := 0; T < 1; T++ { v, ok := m[T]; _, _ = v, ok }\n",
		},
		{
			name: "defer inside a loop over a function is refused",
			code: "func each(yield func(int) bool) {}\nfunc f() {\n\tfor v := range each {\n\t\tdefer println(v)\n\t}\n}",
			fail: "defer inside a loop over a function",
		},
		{
			name: "printing through String by verb, a nil pointer, inferred type arguments, a constant min",
			code: "import \"fmt\"\ntype Day int\nfunc (d Day) String() string { return \"d\" }\nfunc Map[T, U any](xs []T, f func(T) U) []U { return nil }\nvar p *Day\nfmt.Printf(\"%d %v %*s %#v\\n\", Day(1), Day(2), 4, p, Day(3))\n_ = Map([]int{1}, func(i int) string { return \"\" })\nconst c = min(3, 1.5)\n",
			want: "import \"fmt\"\ntype Day int\nfunc (d Day) String() string { return \"d\" }\nfunc Map[T, U any](xs []T, f func(T) U) []U { return nil }\nvar p *Day\nfmt.Printf(\"%d %v %*s %#v\\n\", Day(1), (Day(2)).String(), 4, func(v *Day) any { if v == nil { return \"<nil>\" }; return v.String() }(p), Day(3))\n_ = Map[int, string]([]int{1}, func(i int) string { return \"\" })\nconst c = (1.5)\n",
		},
		{
			name:   "an earlier cell's types and variables are known",
			before: []string{"import \"fmt\"\ntype Day int\nfunc (d Day) String() string { return \"d\" }\nd := Day(1)\n_ = fmt.Sprint()"},
			code:   "fmt.Println(d, max(d, 2))\n",
			want:   "fmt.Println((d).String(), (func(m Day, xs ...Day) Day { for _, x := range xs { if m != m { break }; if x != x || x > m { m = x } }; return m }(d, 2)).String())\n",
		},
		{
			name: "a slice of a type with a String method becomes a slice of its texts",
			code: "import \"fmt\"\ntype Day int\nfunc (d Day) String() string { return \"d\" }\nfmt.Println([]Day{1})\n",
			want: "import \"fmt\"\ntype Day int\nfunc (d Day) String() string { return \"d\" }\nfmt.Println(func(xs []Day) []string { out := make([]string, len(xs)); for i, x := range xs { out[i] = x.String() }; return out }([]Day{1}))\n",
		},
		{
			name: "a struct holding a type with a String method cannot be printed faithfully",
			code: "import \"fmt\"\ntype Day int\nfunc (d Day) String() string { return \"d\" }\ntype Event struct{ On Day }\nfmt.Println(Event{1})\n",
			fail: "String or Error method of main.Day inside it",
		},
		{
			name:   "a variable of a type the cells cannot name stays known, a type declared again drops its old methods",
			before: []string{"import \"tovrel\"\ndb := tovrel.DB()\n_ = db", "type T int\nfunc (T) M() int { return 1 }", "type T string"},
			code:   "func (T) M() string { return \"\" }\nfor i := range 2 { _ = db }\n",
			want:   "func (T) M() string { return \"\" }\nfor tovrelI1__, tovrelN2__ := int(0), int(2); tovrelI1__ < tovrelN2__; tovrelI1__++ { i := tovrelI1__; _ = i; { _ = db }}\n",
		},
		{
			name: "a cell the checker rejects is left as written",
			code: "for i := range 3 { undefinedName(i) }\n",
			want: "for i := range 3 { undefinedName(i) }\n",
		},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			s := NewSession()
			for _, b := range c.before {
				res := s.Rewrite(b)
				if res.CheckErr != nil || res.Failure != nil {
					t.Fatalf("earlier cell: %+v %+v", res.CheckErr, res.Failure)
				}
				res.Commit()
			}
			res := s.Rewrite(c.code)
			if c.fail != "" {
				if res.Failure == nil || !strings.Contains(res.Failure.Message, c.fail) || res.Failure.Line == 0 {
					t.Fatalf("failure %+v, code %q; want one containing %q", res.Failure, res.Code, c.fail)
				}
				return
			}
			if res.Failure != nil || res.Code != c.want {
				t.Errorf("got  %q (failure %+v)\nwant %q", res.Code, res.Failure, c.want)
			}
		})
	}
}

func TestCheckErrorIsReportedAtTheCellsPosition(t *testing.T) {
	res := NewSession().Rewrite("x := 1\nvar s string = y\n")
	if res.CheckErr == nil || res.CheckErr.Line != 2 || res.CheckErr.Column != 16 || res.CheckErr.Message != "undefined: y" {
		t.Fatalf("check error %+v", res.CheckErr)
	}
}

// A declaration that uses a name a statement of the same cell declared is valid in the cell;
// the checker's program cannot see that name at package level and must not call it undefined.
// Any other "undefined" stands, also when something else of the cell bears the name.
func TestUndefinedInACellsDeclaration(t *testing.T) {
	cases := []struct {
		name, code, want string // want: the check error's message, or "" for none
	}{
		{"statement variable", "n := 1\nvar s string = n\n", ""},
		{"statement var declaration", "var n = 1\nfmt := n\n_ = fmt\nvar s int = n\n", ""},
		{"only a field bears the name", "type T struct{ n int }\nvar s = n\n", "undefined: n"},
		{"declared in a block of the statements", "if true {\n\tn := 1\n\t_ = n\n}\nvar s = n\n", "undefined: n"},
		{"used by a statement before it is declared", "x := n\n_ = x\nn := 1\n_ = n\n", "undefined: n"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			res := NewSession().Rewrite(c.code)
			got := ""
			if res.CheckErr != nil {
				got = res.CheckErr.Message
			}
			if got != c.want {
				t.Errorf("check error %+v, want %q", res.CheckErr, c.want)
			}
		})
	}
}

// Positions in the rewritten code map back to the cell's: lines are kept; a column after an
// edit moves back by the edit's growth, one inside inserted text goes to the edit's start.
func TestPositionMapsBackThroughTheEdits(t *testing.T) {
	cell := "import \"fmt\"\ntype Day int\nfunc (d Day) String() string { return \"d\" }\nfmt.Println(Day(1), y)\nvar y = 2\n"
	res := NewSession().Rewrite(cell)
	original := "fmt.Println(Day(1), y)"
	line := strings.Split(res.Code, "\n")[3]
	if line == original {
		t.Fatalf("line not rewritten: %q", line)
	}
	cases := []struct{ rewrittenCol, want int }{
		{strings.Index(line, "y)") + 1, strings.Index(original, "y)") + 1},       // after the edits
		{strings.Index(line, ".String") + 1, strings.Index(original, ", y") + 1}, // inside the inserted text
		{1, 1}, // before them
	}
	for _, c := range cases {
		if l, col := res.Position(4, c.rewrittenCol); l != 4 || col != c.want {
			t.Errorf("column %d of %q maps to %d:%d, want 4:%d", c.rewrittenCol, line, l, col, c.want)
		}
	}
	if l, c := res.Position(2, 3); l != 2 || c != 3 {
		t.Errorf("an unchanged line maps to %d:%d", l, c)
	}
	// A line after a rewritten one keeps its columns, though it starts elsewhere in the
	// rewritten code.
	loop := NewSession()
	loop.Rewrite("import \"fmt\"").Commit()
	res = loop.Rewrite("var ys []int\nfor i := range 2 {\n\tfmt.Println(i, ys[i])\n}")
	if strings.HasPrefix(strings.Split(res.Code, "\n")[1], "for i := range 2") {
		t.Fatalf("loop not rewritten: %q", res.Code)
	}
	if l, c := res.Position(3, 19); l != 3 || c != 19 {
		t.Errorf("column 19 of the line after a rewritten line maps to %d:%d", l, c)
	}
}
