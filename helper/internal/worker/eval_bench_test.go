package worker

import (
	"io"
	"testing"
)

// BenchmarkRunOneLinePrint measures a warm evaluation of a one-line print in the worker
// (rewrite and interpreter; without the pipes to the application).
func BenchmarkRunOneLinePrint(b *testing.B) {
	w, err := newWorker(io.Discard)
	if err != nil {
		b.Fatal(err)
	}
	if e := w.run("import \"fmt\"\nfmt.Println(0)"); e != nil {
		b.Fatal(e)
	}
	b.ResetTimer()
	for i := 0; i < b.N; i++ {
		if e := w.run("fmt.Println(1)"); e != nil {
			b.Fatal(e)
		}
	}
}
