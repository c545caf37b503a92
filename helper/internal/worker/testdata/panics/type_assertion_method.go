package main

import "fmt"

func main() {
	var v any = 3
	s := v.(fmt.Stringer)
	fmt.Println(s)
}
