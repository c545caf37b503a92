// refused: printing a main.Event with fmt: the String or Error method of main.Day inside it
import "fmt"

type Day int

func (d Day) String() string { return [...]string{"Mo", "Tu"}[d] }

type Event struct {
	Name string
	On   Day
}

fmt.Println(Event{"standup", 1})
