// A cell written as a whole program, with its own main function.
package main

import "fmt"

type Celsius float64

func (c Celsius) String() string { return fmt.Sprintf("%.1f°C", float64(c)) }

func main() {
	temps := []Celsius{21.5, 19}
	for i := range len(temps) {
		fmt.Println(i, temps[i])
	}
}
