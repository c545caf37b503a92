package main

import "fmt"

func main() {
	var v any = "text"
	fmt.Println("asserting")
	n := v.(int)
	fmt.Println(n)
}
