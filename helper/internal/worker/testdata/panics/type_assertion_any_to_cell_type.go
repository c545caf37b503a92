package main

type Circle struct{ R float64 }

func main() {
	var v any = 42
	c := v.(Circle)
	_ = c
}
