package main

import "fmt"

type ValidationError struct {
	Field string
}

func (e ValidationError) Error() string { return "invalid " + e.Field }

func validate(age int) error {
	if age < 0 {
		return ValidationError{Field: "age"}
	}
	return nil
}

func main() {
	fmt.Println("validating")
	err := validate(-1)
	if err != nil {
		panic(err)
	}
}
