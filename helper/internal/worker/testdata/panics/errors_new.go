package main

import "errors"

var ErrEmpty = errors.New("queue is empty")

func pop(q []int) int {
	if len(q) == 0 {
		panic(ErrEmpty)
	}
	return q[0]
}

func main() {
	pop(nil)
}
