package main

import "fmt"

type Person struct {
	Name string
}

func main() {
	var p *Person
	fmt.Println("looking up")
	fmt.Println(p.Name)
}
