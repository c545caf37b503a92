package main

import "fmt"

func main() {
	scores := [3]int{7, 9, 4}
	total := 0
	for i := 0; i <= len(scores); i++ {
		total += scores[i]
		fmt.Println("running total", total)
	}
}
