package main

import (
	"fmt"
	"strings"
)

func main() {
	fmt.Println(strings.ToUpper("ab"))
	n := -1
	fmt.Println(strings.Repeat("ab", n))
}
