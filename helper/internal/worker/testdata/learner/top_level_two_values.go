// Two values from one expression at the top level of a cell, without a main function:
// comma-ok type assertions, map reads and channel receives, type switches that bind a
// variable, the same in if and switch headers and inside loops, and a call of a function
// literal followed by a declaration.
import (
	"fmt"
	"strconv"
)

type Celsius float64

func() { fmt.Println("literal called") }()

var x any = 3
v, ok := x.(int)
fmt.Println(v, ok)
s, isString := x.(string)
fmt.Printf("%q %v\n", s, isString)
_, isCelsius := (x).(Celsius)
fmt.Println(isCelsius)

ages := map[string]int{"ann": 31}
age, found := ages["ann"]
fmt.Println(age, found)
missing, found := ages["bob"]
fmt.Println(missing, found)
v, known := ages["ann"]
fmt.Println(v+1, known)

c := make(chan string, 2)
c <- "first"
close(c)
msg, open := <-c
fmt.Println(msg, open)
msg, open = <-c
fmt.Printf("%q %v\n", msg, open)

switch t := x.(type) {
case string:
	fmt.Println("string", t)
case int:
	fmt.Println("int", t+1)
}
var temp any = Celsius(21.5)
Outer:
switch t := temp.(type) {
case Celsius:
	fmt.Println("celsius", float64(t))
	break Outer
default:
	fmt.Println("other")
}

if n, ok := x.(int); ok {
	fmt.Println("if", n*2)
}
if a, found := ages["ann"]; found && a > 30 {
	fmt.Println("over thirty")
}
switch a, found := ages["zed"]; {
case found:
	fmt.Println("zed is", a)
default:
	fmt.Println("no zed")
}

for _, text := range []string{"12", "x"} {
	n, err := strconv.Atoi(text)
	fmt.Println(n, err)
	if m, ok := x.(int); ok {
		fmt.Println("inner", m+n)
	}
	w, isInt := x.(int)
	switch u := x.(type) {
	case int:
		fmt.Println("switch in loop", u, w, isInt)
	}
}
total := 0
for i := 0; i < 3; i++ {
	got, ok := ages["ann"]
	if ok {
		total += got + i
	}
}
fmt.Println(total)

// A comma-ok read that fails sets the zero value, also into a variable that held one.
age, found = ages["bob"]
fmt.Println(age, found)
label := "before"
label, isString = x.(string)
fmt.Printf("%q %v\n", label, isString)
func lookups(keys []string) {
	stock := map[string]int{"pen": 3}
	for _, k := range keys {
		n, ok := stock[k]
		var again, has = stock[k]
		fmt.Println("again", again, has)
		var any any = k
		if count, isInt := any.(int); !isInt {
			fmt.Println(k, n, ok, count)
		}
	}
	n := 9
	n, ok := stock["ink"]
	fmt.Println(n, ok)
}
lookups([]string{"pen", "cup"})
for _, k := range []string{"ann", "cy"} {
	a, ok := ages[k]
	fmt.Println(k, a, ok)
}

// Receives in a select's cases, a declaration with two values, a loop's header.
jobs := make(chan int, 1)
names := make(chan string, 1)
jobs <- 7
Wait:
select {
case j, ok := <-jobs:
	fmt.Println("job", j+1, ok)
	break Wait
case name, ok := <-names:
	fmt.Println("name", name, ok)
}
close(names)
for i := 0; i < 2; i++ {
	select {
	case _, ok := <-names:
		fmt.Println("names open:", ok)
	}
}
var r, isRune = x.(rune)
fmt.Println(r, isRune)
for _, k := range []string{"ann", "cy"} {
	var a, ok = ages[k]
	fmt.Println(a, ok)
}
queue := make(chan int, 3)
queue <- 1
queue <- 2
close(queue)
for item, more := <-queue; more; item, more = <-queue {
	fmt.Println("item", item)
}

// The ok value assigned to a variable of a named boolean type, the value to an interface.
type Flag bool
var present Flag
var anything any = "old"
anything, present = ages["ann"]
fmt.Println(anything, present)

// Loop headers that define two values, inside a block and with closures taking them.
for round := 0; round < 2; round++ {
	pending := make(chan int, 2)
	pending <- round
	close(pending)
	for p, ok := <-pending; ok; p, ok = <-pending {
		fmt.Println("round", round, "got", p)
	}
}
numbers := make(chan int, 2)
numbers <- 10
numbers <- 20
close(numbers)
var printers []func()
for n, ok := <-numbers; ok; n, ok = <-numbers {
	printers = append(printers, func() { fmt.Println("printer", n) })
}
for _, p := range printers {
	p()
}
