package main

import "fmt"

func store(m map[string]int, keys ...string) {
	fmt.Println("storing", keys)
	m[keys[0]] = 1
}

func main() {
	var m map[string]int
	done := make(chan bool)
	go store(m, "a", "b")
	<-done
}
