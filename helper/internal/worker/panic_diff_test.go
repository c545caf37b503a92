package worker

import (
	"bytes"
	"os"
	"os/exec"
	"path/filepath"
	"regexp"
	"strconv"
	"strings"
	"testing"
)

// The programs of testdata/panics are whole programs that panic. Each runs as a cell through
// the real worker process and as a real program built with the Go toolchain. The cell's error
// must be a panic whose message is what Go printed after "panic: " and whose line is the line
// of the innermost function of the program in Go's goroutine trace. Where the interpreter
// cannot know an index or a length (index and slice bounds), Go's text may go on with them
// ("... [3] with length 0") after the cell's message.

func TestPanicsReadAsGoRunPrintsThem(t *testing.T) {
	helperBinary(t)
	programs := readPrograms(t, "testdata/panics")
	bin := buildPrograms(t, programs)
	for name, code := range programs {
		t.Run(name, func(t *testing.T) {
			t.Parallel()
			want := goPanic(t, filepath.Join(bin, name))
			o := startProcess(t).eval(name, code)
			if o.ended || o.err == nil || o.err.Kind != "panic" {
				t.Fatalf("cell ended %v with error %+v; want a panic", o.ended, o.err)
			}
			if !sameText(o.err.Message, want.message) || o.err.Line != want.line {
				t.Errorf("cell: %q at line %d\ngo run: %q at line %d", o.err.Message, o.err.Line, want.message, want.line)
			}
			if strings.Contains(o.text(), "panic: ") {
				t.Errorf("the interpreter's frame lines reached the output: %q", o.text())
			}
		})
	}
}

// readPrograms reads the programs of a folder of testdata: file name without ".go" -> source.
func readPrograms(t *testing.T, folder string) map[string]string {
	t.Helper()
	files, err := filepath.Glob(filepath.Join(folder, "*.go"))
	if err != nil || len(files) == 0 {
		t.Fatalf("no programs in %s: %v", folder, err)
	}
	programs := map[string]string{}
	for _, file := range files {
		code, err := os.ReadFile(file)
		if err != nil {
			t.Fatal(err)
		}
		programs[strings.TrimSuffix(filepath.Base(file), ".go")] = string(code)
	}
	return programs
}

// sameText tells whether the cell's message says what Go's does: the same text, Go's text
// for an index or slice bounds out of range without the figures Go adds, or a value printed
// as its type and an address, which differs from run to run.
func sameText(cell, goText string) bool {
	if cell == goText {
		return true
	}
	if c, g := typeAndAddress.FindStringSubmatch(cell), typeAndAddress.FindStringSubmatch(goText); c != nil && g != nil {
		return c[1] == g[1]
	}
	withoutFigures := cell == indexText || cell == sliceText
	return withoutFigures && strings.HasPrefix(goText, cell+" [")
}

var typeAndAddress = regexp.MustCompile(`^(\(\S+\)) 0x[0-9a-f]+$`)

// The programs of testdata/goroutine_panics panic on a goroutine they started, which ends a Go
// program. Run as a cell, the worker ends too; the first line of its standard error (which the
// application shows as the reason) must be Go's "panic: " line, followed by the goroutine's
// line in the cell, and what the program printed before must have arrived.
func TestGoroutinePanicsEndTheWorkerAsGoRunEndsTheProgram(t *testing.T) {
	helperBinary(t)
	programs := readPrograms(t, "testdata/goroutine_panics")
	bin := buildPrograms(t, programs)
	for name, code := range programs {
		t.Run(name, func(t *testing.T) {
			t.Parallel()
			want := goPanic(t, filepath.Join(bin, name))
			p := startProcess(t)
			o := p.eval(name, code)
			if !o.ended || o.err != nil {
				t.Fatalf("cell ended %v with error %+v; want the worker to end", o.ended, o.err)
			}
			_ = p.wait()
			first, _, _ := strings.Cut(p.stderr.String(), "\n")
			m := goroutineReport.FindStringSubmatch(first)
			if m == nil {
				t.Fatalf("first line of standard error %q; want \"panic: \" and the goroutine's line", first)
			}
			if line, _ := strconv.Atoi(m[2]); !sameText(m[1], want.message) || line != want.line {
				t.Errorf("worker: %q at line %d\ngo run: %q at line %d", m[1], line, want.message, want.line)
			}
			if o.text() != want.output {
				t.Errorf("printed %q before the panic; go run printed %q", o.text(), want.output)
			}
		})
	}
}

var goroutineReport = regexp.MustCompile(`^panic: (.*) \(in a goroutine, line (\d+)\)$`)

type goPanicReport struct {
	message string
	line    int
	output  string // what the program printed on standard output
}

var traceLine = regexp.MustCompile(`(?m)^\t.*/main\.go:(\d+)(?: |$)`)

// goPanic runs a built program and reads its panic from standard error: the text after
// "panic: " on the first line and the line of main.go that the trace names first.
func goPanic(t *testing.T, program string) goPanicReport {
	t.Helper()
	var stdout, stderr bytes.Buffer
	cmd := exec.Command(program)
	cmd.Stdout, cmd.Stderr = &stdout, &stderr
	if err := cmd.Run(); err == nil {
		t.Fatalf("%s did not fail", program)
	}
	first, _, _ := strings.Cut(stderr.String(), "\n")
	message, ok := strings.CutPrefix(first, "panic: ")
	if !ok {
		t.Fatalf("%s did not panic:\n%s", program, stderr.String())
	}
	m := traceLine.FindStringSubmatch(stderr.String())
	if m == nil {
		t.Fatalf("no line of main.go in the trace:\n%s", stderr.String())
	}
	line, _ := strconv.Atoi(m[1])
	return goPanicReport{message: message, line: line, output: stdout.String()}
}
