package main

type Shape interface{ Area() float64 }

type Circle struct{ R float64 }

func (c Circle) Area() float64 { return c.R }

func main() {
	var s Shape
	c := s.(*Circle)
	_ = c
}
