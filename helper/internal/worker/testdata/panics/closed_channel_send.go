package main

import "fmt"

func main() {
	c := make(chan int, 2)
	close(c)
	fmt.Println("closed")
	c <- 2
}
