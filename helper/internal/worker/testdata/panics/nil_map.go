package main

import "fmt"

func main() {
	var counts map[string]int
	fmt.Println("counting")
	counts["go"]++
}
