package main

import "fmt"

type Shape interface{ Area() float64 }

type Circle struct{ R float64 }

func (c Circle) Area() float64 { return 3 * c.R * c.R }

type Square struct{ S float64 }

func (s Square) Area() float64 { return s.S * s.S }

func main() {
	var s Shape = Circle{1}
	fmt.Println(s.Area())
	sq := s.(Square)
	fmt.Println(sq.S)
}
