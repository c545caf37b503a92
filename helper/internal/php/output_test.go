package php

import (
	"strings"
	"testing"

	"tovrelkit/helper/internal/protocol"
)

func TestOutputBoundsAndErrorLines(t *testing.T) {
	fatalLog := "PHP Fatal error:  Uncaught Exception: boom in /work/cell.php:4\nStack trace:\n"
	cases := []struct {
		name      string
		writes    []string
		wantCut   bool
		wantStart string
		wantError *protocol.PHPErrorLine
	}{
		{name: "plain", writes: []string{"a", "b\n"}, wantStart: "ab\n"},
		{name: "display form", writes: []string{"x\nParse error: syntax error, unexpected end of file in /work/cell.php on line 3\n"},
			wantStart: "x\n", wantError: &protocol.PHPErrorLine{Type: "Parse error", Message: "syntax error, unexpected end of file", Line: 3}},
		{name: "log form", writes: []string{fatalLog},
			wantError: &protocol.PHPErrorLine{Type: "Fatal error", Message: "Uncaught Exception: boom", Line: 4}},
		{name: "not at a line start", writes: []string{"say Fatal error: x in /work/cell.php on line 2\n"}},
		{name: "another file", writes: []string{"Fatal error: x in /work/other.php on line 2\n"}},
		{name: "line too large saturates", writes: []string{"Fatal error: x in /work/cell.php on line 99999999999999999999999\n"},
			wantError: &protocol.PHPErrorLine{Type: "Fatal error", Message: "x", Line: 2147483647}},
		{name: "invalid UTF-8", writes: []string{"a\xffb\xc3"}, wantStart: "a\uFFFDb\uFFFD"},
		{name: "exactly the bound", writes: []string{strings.Repeat("y", maxOutput)}, wantStart: "yyy"},
		{name: "cut, error line at the end found in the tail",
			writes:  []string{strings.Repeat("z", maxOutput), strings.Repeat("w\n", 200000), fatalLog},
			wantCut: true, wantStart: "zzz",
			wantError: &protocol.PHPErrorLine{Type: "Fatal error", Message: "Uncaught Exception: boom", Line: 4}},
		{name: "cut, error line gone from the tail",
			writes:  []string{strings.Repeat("z", maxOutput), fatalLog, strings.Repeat("w\n", 100000)},
			wantCut: true, wantStart: "zzz"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			var o boundedOutput
			for _, w := range c.writes {
				if n, err := o.Write([]byte(w)); n != len(w) || err != nil {
					t.Fatalf("Write = %d, %v", n, err)
				}
			}
			var r protocol.PHPRunReport
			o.report(&r)
			if r.Cut != c.wantCut {
				t.Errorf("cut = %v", r.Cut)
			}
			if !strings.HasPrefix(r.Output, c.wantStart) {
				t.Errorf("output starts %q", r.Output[:min(len(r.Output), 40)])
			}
			if c.wantCut {
				if !strings.HasSuffix(r.Output, "\n"+cutNotice+"\n") || len(r.Output) > maxOutput+len(cutNotice)+2 {
					t.Errorf("cut output of %d bytes ends %q", len(r.Output), r.Output[len(r.Output)-60:])
				}
			} else if strings.Contains(r.Output, cutNotice) {
				t.Errorf("notice in an output that was not cut")
			}
			switch {
			case c.wantError == nil && r.PHPError != nil:
				t.Errorf("error line %+v, want none", *r.PHPError)
			case c.wantError != nil && (r.PHPError == nil || *r.PHPError != *c.wantError):
				t.Errorf("error line %+v, want %+v", r.PHPError, *c.wantError)
			}
		})
	}
}
