package main

type state string

func main() {
	s := state("broken")
	panic(s)
}
