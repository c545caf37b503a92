package main

type Day int

func (d Day) String() string { return [...]string{"Mon", "Tue", "Wed"}[d] }

func main() {
	today := Day(2)
	panic(today)
}
