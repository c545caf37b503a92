package rewrite

import "testing"

// typicalCell is a 30-line cell of the kind a course has learners write: a type with a
// String method, a generic function, loops over integers, slices and a function, closures.
const typicalCell = `import (
	"fmt"
	"iter"
	"strings"
)

type Grade int

func (g Grade) String() string { return strings.Repeat("*", int(g)) }

func Filter[T any](xs []T, keep func(T) bool) []T {
	var out []T
	for _, x := range xs {
		if keep(x) {
			out = append(out, x)
		}
	}
	return out
}

func Upto(n int) iter.Seq[int] {
	return func(yield func(int) bool) {
		for i := range n {
			if !yield(i) {
				return
			}
		}
	}
}

grades := []Grade{3, 1, 4, 1, 5}
var shows []func() string
for i := 0; i < len(grades); i++ {
	shows = append(shows, func() string { return fmt.Sprint(i, grades[i]) })
}
for v := range Upto(3) {
	fmt.Println(v, Filter(grades, func(g Grade) bool { return g > Grade(v) }), max(v, 1))
}
`

// BenchmarkRewrite measures the rewrite of the typical cell after an earlier cell, with
// the export data already read (as in a running worker).
func BenchmarkRewrite(b *testing.B) {
	s := NewSession()
	s.Rewrite("import \"fmt\"\nx := 1\nfmt.Println(x)").Commit()
	if res := s.Rewrite(typicalCell); res.CheckErr != nil || res.Failure != nil || res.Code == typicalCell {
		b.Fatalf("typical cell not rewritten: %+v %+v", res.CheckErr, res.Failure)
	}
	b.ResetTimer()
	for i := 0; i < b.N; i++ {
		s.Rewrite(typicalCell)
	}
}

// panickingCell is a 30-line cell with what the panic rewrites change: panics with the cell's
// own error type, a recover, go statements and single-valued type assertions.
const panickingCell = `import (
	"fmt"
	"sync"
)

type Shape interface{ Area() float64 }
type Circle struct{ R float64 }
type Square struct{ S float64 }
type ShapeError struct{ Name string }

func (c Circle) Area() float64      { return 3 * c.R * c.R }
func (s Square) Area() float64      { return s.S * s.S }
func (e ShapeError) Error() string  { return "bad shape " + e.Name }

func mustCircle(s Shape) Circle {
	defer func() {
		if r := recover(); r != nil {
			panic(ShapeError{fmt.Sprint(r)})
		}
	}()
	return s.(Circle)
}

var wg sync.WaitGroup
shapes := []Shape{Circle{1}, Square{2}}
for i, s := range shapes {
	wg.Add(1)
	go func(n int) { defer wg.Done(); fmt.Println(n, s.Area()) }(i)
}
wg.Wait()
fmt.Println(mustCircle(shapes[0]).R)
`

// BenchmarkRewritePanickingCell measures the rewrite of the panicking cell after an earlier
// cell.
func BenchmarkRewritePanickingCell(b *testing.B) {
	s := NewSession()
	s.Rewrite("import \"fmt\"\nx := 1\nfmt.Println(x)").Commit()
	if res := s.Rewrite(panickingCell); res.CheckErr != nil || res.Failure != nil || res.Code == panickingCell {
		b.Fatalf("panicking cell not rewritten: %+v %+v", res.CheckErr, res.Failure)
	}
	b.ResetTimer()
	for i := 0; i < b.N; i++ {
		s.Rewrite(panickingCell)
	}
}
