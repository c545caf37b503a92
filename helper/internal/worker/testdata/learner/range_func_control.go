// Control flow out of loops over functions: break and continue of the loop itself and of
// outer loops by label, return from inside nested loops, a switch's break, shadowed names.
import (
	"fmt"
	"iter"
	"slices"
)

func Count(n int) iter.Seq[int] {
	return func(yield func(int) bool) {
		for i := range n {
			if !yield(i) {
				fmt.Print("[stop ", n, "] ")
				return
			}
		}
	}
}

func Pairs(xs []string) iter.Seq2[int, string] {
	return func(yield func(int, string) bool) {
		for i, x := range xs {
			if !yield(i, x) {
				return
			}
		}
	}
}

func findPair(target int) (a, b int, found bool) {
	for i := range Count(5) {
		for j := range Count(5) {
			if i*j == target {
				return i, j, true
			}
		}
	}
	return 0, 0, false
}

func firstLong(words []string) string {
	for _, w := range Pairs(words) {
		switch {
		case len(w) < 3:
			continue
		case w == "skip":
			break
		default:
			return w
		}
	}
	return "none"
}

fmt.Println(findPair(6))
fmt.Println(findPair(100))
fmt.Println(firstLong([]string{"a", "skip", "go", "gopher"}), firstLong(nil))

outer:
for i := range Count(4) {
	for j := range Count(4) {
		if j > i {
			continue outer
		}
		if i == 3 {
			break outer
		}
		fmt.Print(i, j, " ")
	}
}
fmt.Println()

rows:
for _, row := range [][]int{{1, 2}, {3, -1}, {5, 6}} {
	for v := range slices.Values(row) {
		if v < 0 {
			break rows
		}
		fmt.Print(v, " ")
	}
}
fmt.Println()

i := 100
for i := range Count(3) {
	i := i * 2
	fmt.Print(i, " ")
}
fmt.Println(i)

var funcs []func() int
for v := range Count(3) {
	funcs = append(funcs, func() int { return v })
}
for _, f := range funcs {
	fmt.Print(f())
}
fmt.Println()
