package main

import (
	"fmt"
	"sort"
)

func main() {
	words := []string{"pear", "fig", "apple"}
	var ranks map[string]int
	sort.Slice(words, func(i, j int) bool {
		ranks[words[i]]++
		return words[i] < words[j]
	})
	fmt.Println(words)
}
