// refused: printing a []main.Day with fmt: the String or Error method of main.Day inside it
import "fmt"

type Day int

func (d Day) String() string { return [...]string{"Mo", "Tu"}[d] }

fmt.Println([]Day{0, 1})
