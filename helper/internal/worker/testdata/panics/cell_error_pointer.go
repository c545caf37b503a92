package main

type NotFound struct{ Name string }

func (e *NotFound) Error() string { return e.Name + " not found" }

func find(name string) int {
	panic(&NotFound{Name: name})
}

func main() {
	find("alice")
}
