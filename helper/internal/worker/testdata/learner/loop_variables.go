// Per-iteration loop variables (Go 1.22): closures, goroutines and addresses see the value
// of their own iteration, also when the body changes the variable and continues.
import (
	"fmt"
	"sync"
)

var prints []func()
for i := 0; i < 3; i++ {
	prints = append(prints, func() { fmt.Print(i, " ") })
}
for _, p := range prints {
	p()
}
fmt.Println()

var ptrs []*string
for _, s := range []string{"a", "b", "c"} {
	ptrs = append(ptrs, &s)
}
for _, p := range ptrs {
	fmt.Print(*p)
}
fmt.Println()

var got []int
var mu sync.Mutex
var wg sync.WaitGroup
for i := 0; i < 4; i++ {
	wg.Add(1)
	go func() {
		defer wg.Done()
		mu.Lock()
		got = append(got, i*i)
		mu.Unlock()
	}()
}
wg.Wait()
sum := 0
for _, g := range got {
	sum += g
}
fmt.Println(len(got), sum)

var later []func() int
for i := 0; i < 10; i++ {
	if i%3 == 0 {
		i++
		continue
	}
	later = append(later, func() int { return i })
}
for _, f := range later {
	fmt.Print(f(), " ")
}
fmt.Println()

type Counter struct{ n int }
func (c *Counter) Inc() { c.n++ }
var counters []*Counter
for _, c := range []Counter{{1}, {2}} {
	c.Inc()
	counters = append(counters, &c)
}
fmt.Println(counters[0].n, counters[1].n)
