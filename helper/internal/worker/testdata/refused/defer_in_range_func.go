// refused: defer inside a loop over a function
import "fmt"

func each(yield func(int) bool) {
	for i := range 3 {
		if !yield(i) {
			return
		}
	}
}

func run() {
	for v := range each {
		defer fmt.Println("deferred", v)
	}
}

run()
