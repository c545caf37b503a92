package main

import "fmt"

func main() {
	done := make(chan bool)
	go func() {
		var x []int
		fmt.Println("in the goroutine")
		_ = x[3]
		done <- true
	}()
	<-done
}
