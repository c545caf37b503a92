package main

import "fmt"

type Button struct {
	OnClick func()
}

func main() {
	b := Button{}
	fmt.Println("clicking")
	b.OnClick()
}
