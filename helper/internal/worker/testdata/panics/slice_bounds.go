package main

import "fmt"

func firstN(xs []int, n int) []int {
	return xs[:n]
}

func main() {
	nums := []int{1, 2}
	fmt.Println(firstN(nums, 1))
	fmt.Println(firstN(nums, 5))
}
