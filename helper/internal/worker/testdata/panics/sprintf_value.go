package main

import "fmt"

func check(age int) {
	if age < 0 {
		panic(fmt.Sprintf("invalid age %d", age))
	}
}

func main() {
	check(4)
	check(-2)
}
