// Types with String and Error methods, printed by fmt as compiled Go prints them.
import (
	"errors"
	"fmt"
)

type Day int

const (
	Mon Day = iota
	Tue
	Wed
)

func (d Day) String() string { return [...]string{"Mo", "Tu", "We"}[d] }

type Point struct{ X, Y int }

func (p *Point) String() string { return fmt.Sprintf("(%d,%d)", p.X, p.Y) }

type ParseError struct {
	Line int
	Msg  string
}

func (e ParseError) Error() string { return fmt.Sprintf("line %d: %s", e.Line, e.Msg) }

func parse(s string) error {
	if s == "" {
		return ParseError{3, "empty"}
	}
	return nil
}

fmt.Println(Tue, Wed)
fmt.Printf("%v %s %d %q %x|%5v|%-4s|\n", Tue, Mon, Tue, Wed, Tue, Tue, Mon)
s := fmt.Sprint(Mon, "-", Wed)
fmt.Println(s, len(s))
p := &Point{1, 2}
fmt.Println(p, *p)
var nothing *Point
fmt.Println(nothing)
err := parse("")
fmt.Println(err)
fmt.Printf("error: %v\n", err)
fmt.Println(parse("x"), ParseError{7, "bad"})
wrapped := fmt.Errorf("reading: %w", ParseError{9, "eof"})
fmt.Println(wrapped)
fmt.Println(errors.Unwrap(wrapped))
var st fmt.Stringer = Wed
fmt.Println(st)
week := []Day{Mon, Tue, Wed}
fmt.Println(week, [2]Day{Wed, Mon})
fmt.Printf("%v|%q\n", week, week[:2])
plan := map[string]Day{"gym": Tue, "swim": Mon}
fmt.Println(plan)
errs := []error{ParseError{1, "a"}, nil, errors.New("plain")}
fmt.Println(errs)
points := []*Point{{1, 1}, nil}
fmt.Println(points)
