package main

import "fmt"

func find(names []string, name string) int {
	for i, n := range names {
		if n == name {
			return i
		}
	}
	panic(nil)
}

func main() {
	fmt.Println(find([]string{"a", "b"}, "b"))
	fmt.Println(find(nil, "c"))
}
