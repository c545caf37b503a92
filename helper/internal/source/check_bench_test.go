package source

import "testing"

// BenchmarkCheck measures one Check of a small session (three cells using fmt, strings
// and the tovrel package) once the export data has been read.
func BenchmarkCheck(b *testing.B) {
	session := cells(
		"import (\"fmt\"; \"strings\")\nnames := []string{\"a\", \"b\"}\nfmt.Println(strings.Join(names, \",\"))",
		"import \"tovrel\"\nrows, err := tovrel.Query(\"select 1\")\nfmt.Println(rows, err)",
		"type P struct{ X int }\nfunc (p P) Twice() int { return p.X * 2 }\nfmt.Println(P{2}.Twice())",
	)
	Check(session)
	b.ResetTimer()
	for i := 0; i < b.N; i++ {
		if d := Check(session); len(d) != 0 {
			b.Fatal(d)
		}
	}
}
