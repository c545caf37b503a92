package main

import "fmt"

type jobErr struct{ id int }

func (e jobErr) Error() string { return fmt.Sprintf("job %d failed", e.id) }

func work(id int, done chan bool) {
	fmt.Println("working on", id)
	panic(jobErr{id})
}

func main() {
	done := make(chan bool)
	id := 7
	go work(id, done)
	id = 8
	<-done
}
