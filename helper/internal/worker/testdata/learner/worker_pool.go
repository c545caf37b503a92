// A worker pool ranging over integers: workers read jobs from a channel and send results
// back; the main goroutine collects them.
import (
	"fmt"
	"sort"
	"sync"
)

func worker(id int, jobs <-chan int, results chan<- [2]int, wg *sync.WaitGroup) {
	defer wg.Done()
	for j := range jobs {
		results <- [2]int{j, j * j}
	}
}

jobs := make(chan int, 10)
results := make(chan [2]int, 10)
var wg sync.WaitGroup
for w := range 3 {
	wg.Add(1)
	go worker(w, jobs, results, &wg)
}
for j := range 6 {
	jobs <- j + 1
}
close(jobs)
wg.Wait()
close(results)
var squares []int
for r := range results {
	squares = append(squares, r[1])
}
sort.Ints(squares)
fmt.Println(squares)
