package worker

import "github.com/traefik/yaegi/interp"

// slicesSupplement adds to the interpreter's generic source of package slices the sorting,
// searching and extreme functions it lacks. The interpreter mishandles constraints of the
// form [S ~[]E, E cmp.Ordered] declared in a second source file, so these take []E; a value
// of a named slice type passes as in compiled Go.
const slicesSupplement = `package slices

import "sort"

type ordered interface {
	~int | ~int8 | ~int16 | ~int32 | ~int64 | ~uint | ~uint8 | ~uint16 | ~uint32 | ~uint64 |
		~uintptr | ~float32 | ~float64 | ~string
}

func isNaN[E ordered](x E) bool { return x != x }

func less[E ordered](a, b E) bool { return (isNaN(a) && !isNaN(b)) || a < b }

func Sort[E ordered](x []E) { sort.SliceStable(x, func(i, j int) bool { return less(x[i], x[j]) }) }

func SortFunc[E any](x []E, cmp func(a, b E) int) {
	sort.Slice(x, func(i, j int) bool { return cmp(x[i], x[j]) < 0 })
}

func SortStableFunc[E any](x []E, cmp func(a, b E) int) {
	sort.SliceStable(x, func(i, j int) bool { return cmp(x[i], x[j]) < 0 })
}

func IsSorted[E ordered](x []E) bool {
	for i := len(x) - 1; i > 0; i-- {
		if less(x[i], x[i-1]) {
			return false
		}
	}
	return true
}

func IsSortedFunc[E any](x []E, cmp func(a, b E) int) bool {
	for i := len(x) - 1; i > 0; i-- {
		if cmp(x[i], x[i-1]) < 0 {
			return false
		}
	}
	return true
}

func Min[E ordered](x []E) E {
	if len(x) < 1 {
		panic("slices.Min: empty list")
	}
	m := x[0]
	for i := 1; i < len(x); i++ {
		if isNaN(x[i]) {
			return x[i]
		}
		if x[i] < m {
			m = x[i]
		}
	}
	return m
}

func Max[E ordered](x []E) E {
	if len(x) < 1 {
		panic("slices.Max: empty list")
	}
	m := x[0]
	for i := 1; i < len(x); i++ {
		if isNaN(x[i]) {
			return x[i]
		}
		if x[i] > m {
			m = x[i]
		}
	}
	return m
}

func MinFunc[E any](x []E, cmp func(a, b E) int) E {
	if len(x) < 1 {
		panic("slices.MinFunc: empty list")
	}
	m := x[0]
	for i := 1; i < len(x); i++ {
		if cmp(x[i], m) < 0 {
			m = x[i]
		}
	}
	return m
}

func MaxFunc[E any](x []E, cmp func(a, b E) int) E {
	if len(x) < 1 {
		panic("slices.MaxFunc: empty list")
	}
	m := x[0]
	for i := 1; i < len(x); i++ {
		if cmp(x[i], m) > 0 {
			m = x[i]
		}
	}
	return m
}

func BinarySearch[E ordered](x []E, target E) (int, bool) {
	i := sort.Search(len(x), func(i int) bool { return !less(x[i], target) })
	return i, i < len(x) && !less(target, x[i])
}

func BinarySearchFunc[E, T any](x []E, target T, cmp func(E, T) int) (int, bool) {
	i := sort.Search(len(x), func(i int) bool { return cmp(x[i], target) >= 0 })
	return i, i < len(x) && cmp(x[i], target) == 0
}
`

// useGenericSupplements compiles the supplements into the interpreter, after the standard
// symbol tables (and the interpreter's own generic sources) are installed.
func useGenericSupplements(in *interp.Interpreter) error {
	if _, err := in.Compile(slicesSupplement); err != nil {
		return err
	}
	return useIteratorSupplements(in)
}
