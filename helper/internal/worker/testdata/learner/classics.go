// The classics: closures, interfaces, embedding, maps and slices, strings and runes,
// channels and select, JSON, time and templates.
import (
	"bytes"
	"encoding/json"
	"fmt"
	"math"
	"sort"
	"strings"
	"text/template"
	"time"
	"unicode/utf8"
)

type Shape interface {
	Area() float64
	Name() string
}

type Circle struct{ R float64 }
type Rect struct{ W, H float64 }

func (c Circle) Area() float64 { return math.Pi * c.R * c.R }
func (c Circle) Name() string  { return "circle" }
func (r Rect) Area() float64   { return r.W * r.H }
func (r Rect) Name() string    { return "rect" }

type Animal struct{ Name string }

func (a Animal) Hello() string { return "I am " + a.Name }

type Dog struct {
	Animal
	Breed string
}

type Item struct {
	ID   int    `json:"id"`
	Name string `json:"name,omitempty"`
}

func counter() func() int {
	n := 0
	return func() int { n++; return n }
}

c := counter()
c()
fmt.Println(c())
for _, s := range []Shape{Circle{1}, Rect{2, 3}} {
	fmt.Printf("%s %.2f\n", s.Name(), s.Area())
}
d := Dog{Animal{"Rex"}, "collie"}
fmt.Println(d.Hello(), d.Name, d.Breed)

words := strings.Fields("the quick brown fox jumps over the lazy dog the end")
freq := map[string]int{}
for _, w := range words {
	freq[w]++
}
keys := make([]string, 0, len(freq))
for k := range freq {
	keys = append(keys, k)
}
sort.Strings(keys)
fmt.Println(keys[:3], freq["the"])
s := "héllo, 世界"
fmt.Println(len(s), utf8.RuneCountInString(s), []rune(s)[1] == 'é', strings.ToUpper(s[:2]))
for i, r := range "aé" {
	fmt.Print(i, string(r), " ")
}
fmt.Println()

results := make(chan int)
done := make(chan struct{})
go func() {
	defer close(results)
	for i := 1; i <= 3; i++ {
		results <- i * i
	}
}()
sum := 0
for r := range results {
	sum += r
}
go func() { close(done) }()
select {
case <-done:
	fmt.Println("sum", sum)
case <-time.After(5 * time.Second):
	fmt.Println("timeout")
}

b, _ := json.Marshal([]Item{{1, "pen"}, {ID: 2}})
fmt.Println(string(b))
var back []Item
fmt.Println(json.Unmarshal(b, &back), len(back), back[0].Name)

t := time.Date(2024, time.March, 5, 14, 7, 9, 0, time.UTC)
fmt.Println(t.Format("2006-01-02 15:04"), t.Add(36*time.Hour).Weekday(), 90*time.Minute)

tmpl := template.Must(template.New("t").Parse("{{range .}}{{.Name}}={{.ID}};{{end}}"))
var buf bytes.Buffer
fmt.Println(tmpl.Execute(&buf, back), buf.String())
