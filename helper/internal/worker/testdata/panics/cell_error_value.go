package main

import "fmt"

type myErr struct{ s string }

func (e myErr) Error() string { return "my " + e.s }

func main() {
	fmt.Println("checking")
	panic(myErr{"bad"})
}
