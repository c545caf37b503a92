// Range over integers (Go 1.22): plain, typed, without a variable, and with the variable
// changed in the body (the count does not change).
import "fmt"

type Weekday int

for i := range 3 {
	fmt.Print(i, " ")
}
fmt.Println()
var n int64 = 4
for i := range n {
	fmt.Printf("%T%d ", i, i)
}
fmt.Println()
count := 0
for range 5 {
	count++
}
for i := range 3 {
	i += 10
	fmt.Print(i, " ")
}
var d Weekday
for d = range Weekday(3) {
}
fmt.Println(count, d)
