package main

import "fmt"

func main() {
	var n *int
	fmt.Println("before")
	fmt.Println(*n + 1)
}
