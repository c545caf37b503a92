package rewrite

import "testing"

// panicTypes is an earlier cell declaring the types the panic rewrites work on.
const panicTypes = "import \"fmt\"\n" +
	"type myErr struct{ s string }\nfunc (e myErr) Error() string { return \"my \" + e.s }\n" +
	"type ptrErr struct{ s string; at int }\nfunc (e *ptrErr) Error() string { return \"ptr \" + e.s }\n" +
	"type Day int\nfunc (d Day) String() string { return \"Monday\" }\n" +
	"type code int\n" +
	"type Shape interface{ Area() float64 }\n" +
	"type Circle struct{ R float64 }\nfunc (c Circle) Area() float64 { return c.R }\n" +
	"type Square struct{ S float64 }\nfunc (c *Square) Area() float64 { return c.S }\n" +
	"_ = fmt.Sprint()"

// Source in, source out for panics, recovers, go statements and type assertions, after
// the cell of panicTypes.
func TestRewritePanics(t *testing.T) {
	const (
		errorNote   = "func(tovrelPanicking__ myErr) myErr { tovrelRuntime__.PanicText(tovrelPanicking__, tovrelPanicking__.Error()); return tovrelPanicking__ }("
		shapeSwitch = "var tovrelDynamic__ string; switch tovrelAsserted__.(type) { case Circle: tovrelDynamic__ = \"main.Circle\"; case *Circle: tovrelDynamic__ = \"*main.Circle\"; default: tovrelDynamic__ = tovrelRuntime__.TypeName(tovrelAsserted__) }"
	)
	cases := []struct{ name, code, want string }{
		{
			name: "a value of a cell's error type notes its Error text",
			code: "panic(myErr{\"bad\"})\n",
			want: "panic(" + errorNote + "myErr{\"bad\"}))\n",
		},
		{
			name: "a pointer with an Error method is asked only when not nil; a Stringer gives String",
			code: "var p *ptrErr\npanic(p)\npanic(Day(2))\n",
			want: "var p *ptrErr\npanic(func(tovrelPanicking__ *ptrErr) *ptrErr { if tovrelPanicking__ != nil { tovrelRuntime__.PanicText(tovrelPanicking__, tovrelPanicking__.Error()) }; return tovrelPanicking__ }(p))\n" +
				"panic(func(tovrelPanicking__ Day) Day { tovrelRuntime__.PanicText(tovrelPanicking__, tovrelPanicking__.String()); return tovrelPanicking__ }(Day(2)))\n",
		},
		{
			name: "a cell type without methods notes its name",
			code: "panic(code(3))\n",
			want: "panic(func(tovrelPanicking__ code) code { tovrelRuntime__.PanicType(tovrelPanicking__, \"main.code\"); return tovrelPanicking__ }(code(3)))\n",
		},
		{
			name: "an interface variable is noted by a type switch over the cell types it can hold, before the statement",
			code: "var err error = myErr{\"x\"}\nif err != nil {\n\tpanic(err)\n}\n",
			want: "var err error = myErr{\"x\"}\nif err != nil {\n\t_ = func() bool { switch tovrelPanicking__ := err.(type) { " +
				"case myErr: tovrelRuntime__.PanicText(tovrelPanicking__, tovrelPanicking__.Error()); " +
				"case *myErr: if tovrelPanicking__ != nil { tovrelRuntime__.PanicText(tovrelPanicking__, tovrelPanicking__.Error()) }; " +
				"case *ptrErr: if tovrelPanicking__ != nil { tovrelRuntime__.PanicText(tovrelPanicking__, tovrelPanicking__.Error()) }; " +
				"}; return true }(); panic(err)\n}\n",
		},
		{
			// The interpreter takes a Day for a plain int (or any other cell type on int), and
			// twinErr for myErr; an expression read twice could do something twice.
			name: "types the interpreter cannot tell apart, calls, texts and nil are left alone",
			code: "type twinErr struct{ s string }\nfunc (e twinErr) Error() string { return e.s }\nvar s fmt.Stringer\npanic(s)\nvar err error\npanic(err)\npanic(fmt.Errorf(\"e\"))\npanic(\"text\")\npanic(nil)\n",
			want: "type twinErr struct{ s string }\nfunc (e twinErr) Error() string { return e.s }\nvar s fmt.Stringer\npanic(s)\nvar err error\n" +
				"_ = func() bool { switch tovrelPanicking__ := err.(type) { case *ptrErr: if tovrelPanicking__ != nil { tovrelRuntime__.PanicText(tovrelPanicking__, tovrelPanicking__.Error()) }; }; return true }(); " +
				"panic(err)\npanic(fmt.Errorf(\"e\"))\npanic(\"text\")\npanic(nil)\n",
		},
		{
			name: "a recovered value of the cell's error type is unwrapped and asserted back; a deferred recover stays",
			code: "func f() {\n\tdefer func() {\n\t\tif r := recover(); r != nil {\n\t\t\tif e, ok := r.(myErr); ok { fmt.Println(e.s) }\n\t\t}\n\t}()\n\tdefer recover()\n\tpanic(myErr{\"x\"})\n}\n",
			want: "func f() {\n\tdefer func() {\n\t\tif r := tovrelRuntime__.Recovered(recover()); r != nil {\n\t\t\tif e, ok := r.(myErr); ok { fmt.Println(e.s) }\n\t\t}\n\t}()\n\tdefer recover()\n\tpanic(" + errorNote + "myErr{\"x\"}))\n}\n",
		},
		{
			name: "go statements hand their function and arguments, evaluated at once, to the goroutine runner",
			code: "func work(n int, xs ...string) {}\nn := 1\nxs := []string{\"a\"}\ngo work(n, xs...)\ngo work(2, \"a\")\ngo func() { work(n) }()\n",
			want: "func work(n int, xs ...string) {}\nn := 1\nxs := []string{\"a\"}\n" +
				"go func(tovrelGo__ func(n int, xs ...string), tovrelArg0__ int, tovrelArg1__ []string) { tovrelRuntime__.Go(func() { tovrelGo__(tovrelArg0__, tovrelArg1__...) }) }(work, n, xs)\n" +
				"go func(tovrelGo__ func(n int, xs ...string), tovrelArg0__ int, tovrelArg1__ string) { tovrelRuntime__.Go(func() { tovrelGo__(tovrelArg0__, tovrelArg1__) }) }(work, 2, \"a\")\n" +
				"go func(tovrelGo__ func()) { tovrelRuntime__.Go(func() { tovrelGo__() }) }(func() { work(n) })\n",
		},
		{
			name: "a go statement with a type parameter's values is left alone",
			code: "func spawn[T any](f func(T), v T) { go f(v) }\n",
			want: "func spawn[T any](f func(T), v T) { go f(v) }\n",
		},
		{
			name: "a single-valued assertion to a cell type names the types; comma-ok, type switches and library types stay",
			code: "var s Shape = Circle{1}\n_ = s.(*Square)\nc, ok := (s.(Circle))\n_, _ = c, ok\nswitch s.(type) {}\nvar a any = 3\n_ = a.(int)\n",
			want: "var s Shape = Circle{1}\n_ = func(tovrelAsserted__ Shape) *Square { if t, ok := tovrelAsserted__.(*Square); ok { return t }; " + shapeSwitch +
				"; panic(tovrelRuntime__.AssertionError(\"main.Shape\", tovrelDynamic__, \"*main.Square\")) }(s)\n" +
				// The top-level comma-ok assertion is only moved into a function literal.
				"c, ok := func() (tovrelValue1__ Circle, tovrelOK2__ bool) { tovrelValue1__, tovrelOK2__ = (s.(Circle)); return }()\n_, _ = c, ok\nswitch s.(type) {}\nvar a any = 3\n_ = a.(int)\n",
		},
		{
			name: "a local name hiding a cell type keeps that type out of the generated code",
			code: "func f(Circle int, s Shape) *Square { return s.(*Square) }\nfunc g(myErr int) { panic(myErr) }\n",
			want: "func f(Circle int, s Shape) *Square { return func(tovrelAsserted__ Shape) *Square { if t, ok := tovrelAsserted__.(*Square); ok { return t }; " +
				"tovrelDynamic__ := tovrelRuntime__.TypeName(tovrelAsserted__)" +
				"; panic(tovrelRuntime__.AssertionError(\"main.Shape\", tovrelDynamic__, \"*main.Square\")) }(s) }\nfunc g(myErr int) { panic(myErr) }\n",
		},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			s := NewSession()
			if res := s.Rewrite(panicTypes); res.CheckErr != nil || res.Failure != nil {
				t.Fatalf("earlier cell: %+v %+v", res.CheckErr, res.Failure)
			} else {
				res.Commit()
			}
			res := s.Rewrite(c.code)
			if res.CheckErr != nil || res.Failure != nil || res.Code != c.want {
				t.Errorf("got  %q (check %+v, failure %+v)\nwant %q", res.Code, res.CheckErr, res.Failure, c.want)
			}
		})
	}
}
