// The built-ins min, max and clear (Go 1.21).
import (
	"fmt"
	"math"
)

func a2f(i int) float64 { return float64(i) }

a, b := 3, 7
fmt.Println(min(a, b), max(a, b, 5), min(2.5, 1), max("go", "rust"))
const smallest = min(4, 2, 9)
fmt.Println(smallest)
fmt.Println(math.IsNaN(min(1, math.NaN())), max(-1.5, a2f(b)))
m := map[string]int{"a": 1, "b": 2}
clear(m)
m["c"] = 3
fmt.Println(len(m), m)
s := []int{1, 2, 3}
clear(s)
fmt.Println(s, len(s))
