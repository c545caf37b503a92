// Errors: sentinel errors, wrapping, custom error types with errors.Is, errors.As and
// errors.Join.
import (
	"errors"
	"fmt"
)

var ErrNotFound = errors.New("not found")

type QueryError struct{ Query string }

func (e *QueryError) Error() string { return "bad query " + e.Query }

type TempError struct{ Code int }

func (e *TempError) Error() string { return fmt.Sprint("temporary ", e.Code) }

func find(k string) error {
	switch k {
	case "q":
		return &QueryError{k}
	case "t":
		return fmt.Errorf("find %s: %w", k, &TempError{503})
	}
	return fmt.Errorf("find %s: %w", k, ErrNotFound)
}

fmt.Println(errors.Is(find("x"), ErrNotFound), find("x"))
var qe *QueryError
if errors.As(find("q"), &qe) {
	fmt.Println("query error:", qe.Query)
}
var te *TempError
fmt.Println(errors.As(find("t"), &te), te.Code, te)
fmt.Println(errors.As(find("x"), &te))
joined := errors.Join(ErrNotFound, &QueryError{"j"})
var qe2 *QueryError
fmt.Println(errors.As(joined, &qe2), qe2.Query, errors.Is(joined, ErrNotFound))
fmt.Println(joined)
