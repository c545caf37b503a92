//go:build ignore

// Pad appends one custom section to a WebAssembly module so that the file is exactly the
// given size: go run pad.go IN OUT SIZE. The runtime treats a module of the PHP module's
// size as installed, so the stand-in must match it to the byte.
package main

import (
	"fmt"
	"os"
	"strconv"
)

func uleb(n int) []byte {
	var out []byte
	for {
		b := byte(n & 0x7f)
		n >>= 7
		if n != 0 {
			out = append(out, b|0x80)
			continue
		}
		return append(out, b)
	}
}

func main() {
	if len(os.Args) != 4 {
		fmt.Fprintln(os.Stderr, "usage: go run pad.go IN OUT SIZE")
		os.Exit(2)
	}
	module, err := os.ReadFile(os.Args[1])
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	want, err := strconv.Atoi(os.Args[3])
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
	name := "padding"
	// A section is its id, the LEB128 length of its body, and the body (name length, name,
	// payload). The length's own width depends on the payload, so try the widths in turn.
	for width := 1; width <= 5; width++ {
		body := want - len(module) - 1 - width
		payload := body - 1 - len(name)
		if payload < 0 || len(uleb(body)) != width {
			continue
		}
		out := append([]byte{}, module...)
		out = append(out, 0)
		out = append(out, uleb(body)...)
		out = append(out, uleb(len(name))...)
		out = append(out, name...)
		out = append(out, make([]byte, payload)...)
		if err := os.WriteFile(os.Args[2], out, 0o644); err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		return
	}
	fmt.Fprintf(os.Stderr, "cannot pad %d bytes to %d\n", len(module), want)
	os.Exit(1)
}
