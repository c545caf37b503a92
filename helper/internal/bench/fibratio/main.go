// Command fibratio measures a CPU-bound Go cell, recursive Fibonacci of 27, in the cell
// interpreter (with the worker's symbol tables) against the same code compiled by the Go
// toolchain, and prints the ratio.
package main

import (
	"fmt"
	"os"
	"time"

	"github.com/traefik/yaegi/interp"

	"tovrelkit/helper/internal/worker"
)

const cell = `
func fib(n int) int {
	if n < 2 {
		return n
	}
	return fib(n-1) + fib(n-2)
}
`

func fib(n int) int {
	if n < 2 {
		return n
	}
	return fib(n-1) + fib(n-2)
}

// best runs f rounds times and gives the shortest duration.
func best(rounds int, f func()) time.Duration {
	var min time.Duration
	for i := 0; i < rounds; i++ {
		start := time.Now()
		f()
		if d := time.Since(start); i == 0 || d < min {
			min = d
		}
	}
	return min
}

func main() {
	in := interp.New(interp.Options{Env: []string{}})
	if err := in.Use(worker.SandboxSymbols()); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	if _, err := in.Eval(cell); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	var got, want int
	compiled := best(5, func() { want = fib(27) })
	interpreted := best(3, func() {
		v, err := in.Eval("fib(27)")
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		got = int(v.Int())
	})
	if got != want {
		fmt.Fprintf(os.Stderr, "interpreter gave %d, compiled %d\n", got, want)
		os.Exit(1)
	}
	fmt.Printf("fib(27): compiled %v, interpreted %v\n", compiled, interpreted)
	fmt.Printf("ratio %.1f (interpreted / compiled; reported, no target)\n", float64(interpreted)/float64(compiled))
}
