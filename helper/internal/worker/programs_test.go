package worker

import (
	"strings"
	"testing"
)

// Ordinary learner programs run through the worker. A program the interpreter cannot run
// is kept with the interpreter's message as a known limitation: the test then checks that
// it still fails that way, so a fixed interpreter shows up here.
var learnerPrograms = []struct {
	name       string
	code       string
	want       string
	limitation string // the interpreter's error message (or wrong output), when it cannot run the program
}{
	{name: "closures", code: `import "fmt"
func counter() func() int { n := 0; return func() int { n++; return n } }
c := counter(); c(); c()
fmt.Println(c())`, want: "3\n"},
	{name: "methods and interfaces", code: `import ("fmt"; "math")
type Shape interface { Area() float64; Name() string }
type Circle struct{ R float64 }
type Square struct{ S float64 }
func (c Circle) Area() float64 { return math.Pi * c.R * c.R }
func (c Circle) Name() string { return "circle" }
func (s *Square) Area() float64 { return s.S * s.S }
func (s *Square) Name() string { return "square" }
for _, s := range []Shape{Circle{1}, &Square{2}} { fmt.Printf("%s %.2f\n", s.Name(), s.Area()) }`,
		want: "circle 3.14\nsquare 4.00\n"},
	{name: "embedding", code: `import "fmt"
type Animal struct{ Name string }
func (a Animal) Hello() string { return "I am " + a.Name }
type Dog struct { Animal; Breed string }
d := Dog{Animal{"Rex"}, "collie"}
fmt.Println(d.Hello(), d.Name, d.Breed)`, want: "I am Rex Rex collie\n"},
	{name: "generic functions", code: `import "fmt"
func Map[T, U any](xs []T, f func(T) U) []U { out := make([]U, 0, len(xs)); for _, x := range xs { out = append(out, f(x)) }; return out }
type Number interface{ ~int | ~float64 }
func Sum[T Number](xs []T) T { var s T; for _, x := range xs { s += x }; return s }
fmt.Println(Map([]int{1, 2, 3}, func(i int) string { return fmt.Sprint(i * i) }), Sum([]float64{1.5, 2.5}))`,
		want: "[1 4 9] 4\n"},
	{name: "generic types", code: `import "fmt"
type Stack[T any] struct{ items []T }
func (s *Stack[T]) Push(v T) { s.items = append(s.items, v) }
func (s *Stack[T]) Pop() (T, bool) { var zero T; if len(s.items) == 0 { return zero, false }; v := s.items[len(s.items)-1]; s.items = s.items[:len(s.items)-1]; return v, true }
s := &Stack[string]{}
s.Push("a"); s.Push("b")
v, ok := s.Pop()
fmt.Println(v, ok, len(s.items))`, want: "b true 1\n"},
	{name: "goroutines, channels, select and WaitGroup", code: `import ("fmt"; "sync"; "time")
results := make(chan int, 10)
var wg sync.WaitGroup
for i := 1; i <= 5; i++ { wg.Add(1); go func(n int) { defer wg.Done(); results <- n * n }(i) }
wg.Wait(); close(results)
sum := 0
for r := range results { sum += r }
done := make(chan string)
go func() { done <- "finished" }()
select {
case m := <-done: fmt.Println(sum, m)
case <-time.After(5 * time.Second): fmt.Println("timeout")
}`, want: "55 finished\n"},
	{name: "defer and recover", code: `import "fmt"
func safeDiv(a, b int) (q int, err error) {
	defer func() { if r := recover(); r != nil { err = fmt.Errorf("recovered: %v", r) } }()
	return a / b, nil
}
fmt.Println(safeDiv(7, 2))
fmt.Println(safeDiv(1, 0))`, want: "3 <nil>\n0 recovered: runtime error: integer divide by zero\n"},
	{name: "errors.Is and errors.As", code: `import ("errors"; "fmt")
var ErrNotFound = errors.New("not found")
type QueryError struct{ Query string }
func (e *QueryError) Error() string { return "bad query " + e.Query }
func find(k string) error { if k == "q" { return &QueryError{k} }; return fmt.Errorf("find %s: %w", k, ErrNotFound) }
var qe *QueryError
fmt.Println(errors.Is(find("x"), ErrNotFound), errors.As(find("q"), &qe), qe.Query)`, want: "true true q\n"},
	{name: "sort.Slice", code: `import ("fmt"; "sort")
people := []struct{ Name string; Age int }{{"Al", 30}, {"Bo", 25}, {"Cy", 35}}
sort.Slice(people, func(i, j int) bool { return people[i].Age < people[j].Age })
fmt.Println(people)`, want: "[{Bo 25} {Al 30} {Cy 35}]\n"},
	{name: "strings.Builder", code: `import ("fmt"; "strings")
var b strings.Builder
for i := 0; i < 3; i++ { fmt.Fprintf(&b, "%d,", i) }
b.WriteString("end")
fmt.Println(b.String(), b.Len())`, want: "0,1,2,end 9\n"},
	{name: "time formatting", code: `import ("fmt"; "time")
t := time.Date(2024, time.March, 5, 14, 7, 9, 0, time.UTC)
fmt.Println(t.Format("2006-01-02 15:04:05"), t.Add(36*time.Hour).Weekday(), t.Format(time.Kitchen))`,
		want: "2024-03-05 14:07:09 Thursday 2:07PM\n"},
	{name: "encoding/json with tags", code: `import ("encoding/json"; "fmt")
type Item struct { ID int ` + "`json:\"id\"`" + `; Name string ` + "`json:\"name,omitempty\"`" + `; Secret string ` + "`json:\"-\"`" + ` }
b, _ := json.Marshal([]Item{{1, "pen", "x"}, {ID: 2}})
fmt.Println(string(b))
var back []Item
err := json.Unmarshal(b, &back)
fmt.Println(len(back), back[0].Name, err)`, want: "[{\"id\":1,\"name\":\"pen\"},{\"id\":2}]\n2 pen <nil>\n"},
	{name: "text/template into a buffer", code: `import ("bytes"; "fmt"; "text/template")
tmpl := template.Must(template.New("t").Parse("{{range .}}{{.Name}}={{.Qty}};{{end}}"))
var buf bytes.Buffer
err := tmpl.Execute(&buf, []struct{ Name string; Qty int }{{"a", 1}, {"b", 2}})
fmt.Println(buf.String(), err)`, want: "a=1;b=2; <nil>\n"},
	{name: "math/big", code: `import ("fmt"; "math/big")
f := big.NewInt(1)
for i := int64(2); i <= 30; i++ { f.Mul(f, big.NewInt(i)) }
fmt.Println(f.String())`, want: "265252859812191058636308480000000\n"},
	{name: "regexp", code: `import ("fmt"; "regexp")
re := regexp.MustCompile(` + "`(\\w+)@(\\w+)\\.com`" + `)
fmt.Println(re.FindAllStringSubmatch("a@b.com, c@d.com", -1), re.ReplaceAllString("x@y.com", "$2"))`,
		want: "[[a@b.com a b] [c@d.com c d]] y\n"},
	{name: "slices, maps and cmp", code: `import ("cmp"; "fmt"; "slices")
xs := []int{3, 1, 2}
slices.Sort(xs)
type Ints []int
big := make(Ints, 5000)
for i := range big { big[i] = (i * 7919) % 5000 }
slices.Sort(big)
words := []string{"pear", "fig", "apple"}
slices.SortFunc(words, func(a, b string) int { return cmp.Compare(len(a), len(b)) })
i, found := slices.BinarySearch(xs, 3)
fmt.Println(xs, slices.Index(xs, 2), cmp.Compare(1, 2), slices.Max(xs), slices.Min(words), words, i, found, slices.IsSorted(big), big[4999])`,
		want: "[1 2 3] 1 -1 3 apple [fig pear apple] 2 true true 4999\n"},
	{name: "math/rand/v2", code: `import ("fmt"; "math/rand/v2")
r := rand.New(rand.NewPCG(1, 2))
n := r.IntN(10)
fmt.Println(n >= 0 && n < 10, rand.N(5) < 5)`, want: "true true\n", limitation: "has no symbol N"},
	{name: "range over an integer", code: `import "fmt"
total := 0
for i := range 5 { total += i }
fmt.Println(total)`, want: "10\n"},
	{name: "iterators: maps.Keys and slices.Sorted", code: `import ("fmt"; "maps"; "slices")
fmt.Println(slices.Sorted(maps.Keys(map[string]int{"b": 1, "a": 2})))`, want: "[a b]\n"},
	{name: "per-iteration loop variables", code: `import "fmt"
var fs []func() int
for i := 0; i < 3; i++ { fs = append(fs, func() int { return i }) }
for _, f := range fs { fmt.Print(f()) }
fmt.Println()`, want: "012\n"},
	{name: "range over a function", code: `import "fmt"
func count(n int) func(func(int) bool) { return func(yield func(int) bool) { for i := 0; i < n; i++ { if !yield(i) { return } } } }
for i := range count(3) { fmt.Print(i) }
fmt.Println()`, want: "012\n"},
}

func TestLearnerPrograms(t *testing.T) {
	p := startProcess(t)
	for _, prog := range learnerPrograms {
		t.Run(prog.name, func(t *testing.T) {
			o := p.eval(prog.name, prog.code)
			if o.ended {
				t.Fatalf("worker ended: %s", p.stderr.String())
			}
			if prog.limitation != "" {
				got := o.text()
				if o.err != nil {
					got = o.err.Message
				}
				if !strings.Contains(got, prog.limitation) {
					t.Errorf("known limitation no longer fails as %q: error %+v, output %q", prog.limitation, o.err, o.text())
				}
				return
			}
			if o.err != nil || o.text() != prog.want {
				t.Errorf("output %q, error %+v; want %q", o.text(), o.err, prog.want)
			}
		})
	}
}
