// refused: errors.As into a main.ParseError value is not supported
import (
	"errors"
	"fmt"
)

type ParseError struct{ Line int }

func (e ParseError) Error() string { return fmt.Sprint("line ", e.Line) }

var pe ParseError
fmt.Println(errors.As(fmt.Errorf("reading: %w", ParseError{9}), &pe), pe.Line)
