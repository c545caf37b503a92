package rewrite

import "testing"

// twoValueCell is a 30-line cell without a main function that reads two values from one
// expression at its top level and in its loops: comma-ok assertions, map reads and
// receives, conversions with an error, a type switch that binds.
const twoValueCell = `import (
	"fmt"
	"strconv"
)

var x any = 3
v, ok := x.(int)
fmt.Println(v, ok)
ages := map[string]int{"ann": 31}
age, found := ages["ann"]
fmt.Println(age, found)
c := make(chan string, 1)
c <- "hi"
msg, open := <-c
fmt.Println(msg, open)
switch t := x.(type) {
case int:
	fmt.Println("int", t)
}
if a, ok := ages["bob"]; ok {
	fmt.Println(a)
}
for _, s := range []string{"1", "x"} {
	n, err := strconv.Atoi(s)
	w, isInt := x.(int)
	fmt.Println(n, err, w, isInt)
}
total := 0
for i := 0; i < 3; i++ {
	got, ok := ages["ann"]
	if ok {
		total += got + i
	}
}
`

// BenchmarkRewriteTopLevelTwoValues measures the rewrite of that cell after an earlier cell.
func BenchmarkRewriteTopLevelTwoValues(b *testing.B) {
	s := NewSession()
	s.Rewrite("import \"fmt\"\nx := 1\nfmt.Println(x)").Commit()
	if res := s.Rewrite(twoValueCell); res.CheckErr != nil || res.Failure != nil || res.Code == twoValueCell {
		b.Fatalf("cell not rewritten: %+v %+v", res.CheckErr, res.Failure)
	}
	b.ResetTimer()
	for i := 0; i < b.N; i++ {
		s.Rewrite(twoValueCell)
	}
}
