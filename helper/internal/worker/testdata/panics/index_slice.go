package main

import "fmt"

func main() {
	fmt.Println("hello from go")
	var x []int
	fmt.Println(x[3])
}
