package main

import "fmt"

type Stack struct {
	items []int
}

func (s *Stack) Top() int {
	return s.items[len(s.items)-1]
}

func main() {
	s := &Stack{}
	fmt.Println("top:")
	fmt.Println(s.Top())
}
