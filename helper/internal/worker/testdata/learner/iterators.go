// Range over functions and the iterator functions of iter, slices and maps (Go 1.23).
import (
	"fmt"
	"iter"
	"maps"
	"slices"
	"strings"
)

func Count(n int) iter.Seq[int] {
	return func(yield func(int) bool) {
		for i := range n {
			if !yield(i) {
				return
			}
		}
	}
}

func Enumerate[T any](xs []T) iter.Seq2[int, T] {
	return func(yield func(int, T) bool) {
		for i, x := range xs {
			if !yield(i, x) {
				return
			}
		}
	}
}

func Filter[T any](seq iter.Seq[T], keep func(T) bool) iter.Seq[T] {
	return func(yield func(T) bool) {
		for v := range seq {
			if keep(v) && !yield(v) {
				return
			}
		}
	}
}

func firstOver(seq iter.Seq[int], limit int) (int, bool) {
	for v := range seq {
		if v > limit {
			return v, true
		}
	}
	return 0, false
}

for v := range Count(5) {
	if v == 1 {
		continue
	}
	if v == 4 {
		break
	}
	fmt.Print(v, " ")
}
fmt.Println()
for i, s := range Enumerate([]string{"x", "y"}) {
	fmt.Print(i, s, " ")
}
fmt.Println()
evens := slices.Collect(Filter(Count(10), func(n int) bool { return n%2 == 0 }))
fmt.Println(evens)
fmt.Println(firstOver(Count(10), 6))
fmt.Println(firstOver(Count(3), 6))

ages := map[string]int{"bo": 25, "al": 30, "cy": 35}
fmt.Println(slices.Sorted(maps.Keys(ages)))
values := slices.Collect(maps.Values(ages))
slices.Sort(values)
fmt.Println(values)
for i, w := range slices.Backward([]string{"a", "b", "c"}) {
	fmt.Print(i, w)
}
fmt.Println()
total := 0
for _, v := range slices.All([]int{4, 5, 6}) {
	total += v
}
for k, v := range maps.All(map[string]int{"k": 1}) {
	fmt.Println(k, v, total)
}
upper := slices.Collect(func(yield func(string) bool) {
	for _, w := range strings.Fields("go is fun") {
		if !yield(strings.ToUpper(w)) {
			return
		}
	}
})
fmt.Println(upper, len(upper))

outer:
for i := range 3 {
	for v := range Count(5) {
		if v == 2 {
			continue outer
		}
		if i == 2 {
			break outer
		}
		fmt.Print(i, v, " ")
	}
}
fmt.Println()
