// Generic functions with inferred type arguments, constraints, and generic types with
// methods.
import (
	"cmp"
	"fmt"
	"strconv"
)

type Number interface {
	~int | ~int64 | ~float64
}

func Map[T, U any](xs []T, f func(T) U) []U {
	out := make([]U, 0, len(xs))
	for _, x := range xs {
		out = append(out, f(x))
	}
	return out
}

func Reduce[T, A any](xs []T, init A, f func(A, T) A) A {
	acc := init
	for _, x := range xs {
		acc = f(acc, x)
	}
	return acc
}

func Sum[T Number](xs []T) T {
	var s T
	for _, x := range xs {
		s += x
	}
	return s
}

func MaxOf[T cmp.Ordered](a, b T) T {
	if a > b {
		return a
	}
	return b
}

type Stack[T any] struct{ items []T }

func (s *Stack[T]) Push(v T) { s.items = append(s.items, v) }
func (s *Stack[T]) Pop() (T, bool) {
	var zero T
	if len(s.items) == 0 {
		return zero, false
	}
	v := s.items[len(s.items)-1]
	s.items = s.items[:len(s.items)-1]
	return v, true
}

type Pair[K comparable, V any] struct {
	Key K
	Val V
}

fmt.Println(Map([]int{1, 2, 3}, func(i int) string { return strconv.Itoa(i * 2) }))
fmt.Println(Reduce([]string{"a", "bb", "ccc"}, 0, func(n int, s string) int { return n + len(s) }))
fmt.Println(Sum([]float64{1.5, 2.5}), Sum([]int{1, 2, 3}))
fmt.Println(MaxOf("apple", "pear"), MaxOf(3, 7))
st := &Stack[string]{}
st.Push("a")
st.Push("b")
v, ok := st.Pop()
fmt.Println(v, ok, len(st.items))
p := Pair[string, int]{"x", 1}
fmt.Printf("%+v\n", p)
