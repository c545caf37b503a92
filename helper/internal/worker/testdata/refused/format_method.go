// refused: its Format method is not seen by fmt
import "fmt"

type Money int

func (m Money) Format(f fmt.State, verb rune) { fmt.Fprintf(f, "$%d.%02d", int(m)/100, int(m)%100) }

fmt.Printf("%v\n", Money(1234))
