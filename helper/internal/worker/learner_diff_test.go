package worker

import (
	"bytes"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"strings"
	"testing"

	"tovrelkit/helper/internal/source"
)

// The learner programs of testdata/learner run through the real worker process and, as
// real programs, through the Go toolchain; both must print the same text. The programs of
// testdata/refused use what cannot be run faithfully and must fail with a compile error
// naming the construct (their first line: "// refused: " and a part of the message).

func TestLearnerProgramsPrintWhatGoRunPrints(t *testing.T) {
	files, err := filepath.Glob("testdata/learner/*.go")
	if err != nil || len(files) == 0 {
		t.Fatalf("no learner programs: %v", err)
	}
	helperBinary(t)
	wants := referenceOutputs(t, files)
	for _, file := range files {
		name := strings.TrimSuffix(filepath.Base(file), ".go")
		t.Run(name, func(t *testing.T) {
			t.Parallel()
			code, err := os.ReadFile(file)
			if err != nil {
				t.Fatal(err)
			}
			o := startProcess(t).eval(name, string(code))
			if o.ended || o.err != nil || o.text() != wants[name] {
				t.Errorf("worker printed\n%s\nerror %+v\ngo run printed\n%s", o.text(), o.err, wants[name])
			}
		})
	}
}

func TestRefusedConstructsFailWithANamedCompileError(t *testing.T) {
	files, err := filepath.Glob("testdata/refused/*.go")
	if err != nil || len(files) == 0 {
		t.Fatalf("no refused programs: %v", err)
	}
	p := startProcess(t)
	for _, file := range files {
		code, err := os.ReadFile(file)
		if err != nil {
			t.Fatal(err)
		}
		first, _, _ := strings.Cut(string(code), "\n")
		want, ok := strings.CutPrefix(first, "// refused: ")
		if !ok {
			t.Fatalf("%s: first line must say what is refused", file)
		}
		o := p.eval(file, string(code))
		if o.err == nil || o.err.Kind != "compile" || !strings.Contains(o.err.Message, want) || o.err.Line == 0 {
			t.Errorf("%s: error %+v, output %q; want a compile error at a line containing %q", file, o.err, o.text(), want)
		}
	}
}

// referenceOutputs builds every program once, in one module with the Go toolchain (one
// build command, so packages are compiled once), and gives what each prints.
func referenceOutputs(t *testing.T, files []string) map[string]string {
	t.Helper()
	programs := map[string]string{}
	for _, file := range files {
		code, err := os.ReadFile(file)
		if err != nil {
			t.Fatal(err)
		}
		programs[strings.TrimSuffix(filepath.Base(file), ".go")] = asProgram(string(code))
	}
	bin := buildPrograms(t, programs)
	wants := map[string]string{}
	for name := range programs {
		var out bytes.Buffer
		run := exec.Command(filepath.Join(bin, name))
		run.Stdout = &out
		if err := run.Run(); err != nil {
			t.Fatalf("running the reference of %s: %v", name, err)
		}
		wants[name] = out.String()
	}
	return wants
}

// buildPrograms builds each program (name -> source of package main) with the Go toolchain,
// in one module and one build command, and gives the folder holding the executables, each
// named by its program.
func buildPrograms(t *testing.T, programs map[string]string) string {
	t.Helper()
	dir := t.TempDir()
	write := func(path, text string) {
		if err := os.MkdirAll(filepath.Dir(path), 0o755); err != nil {
			t.Fatal(err)
		}
		if err := os.WriteFile(path, []byte(text), 0o644); err != nil {
			t.Fatal(err)
		}
	}
	write(filepath.Join(dir, "go.mod"), "module learner\n\ngo 1.23\n")
	for name, code := range programs {
		write(filepath.Join(dir, name, "main.go"), code)
	}
	bin := filepath.Join(dir, "bin")
	build := exec.Command(filepath.Join(runtime.GOROOT(), "bin", "go"), "build", "-o", bin+"/", "./...")
	build.Dir = dir
	build.Env = append(os.Environ(), "CGO_ENABLED=0", "GOFLAGS=-mod=mod", "GOTOOLCHAIN=local")
	if out, err := build.CombinedOutput(); err != nil {
		t.Fatalf("building the reference programs: %v\n%s", err, out)
	}
	return bin
}

// asProgram turns a cell into the program go run would run: its imports and declarations
// at package level, its statements (then its own main function, if any) in main.
func asProgram(cell string) string {
	chunks, hasMain := source.SplitCell(cell)
	var imports, decls, stmts strings.Builder
	for _, c := range chunks {
		text := strings.TrimLeft(c.Src, "\n")
		switch c.Kind {
		case source.KindImport:
			imports.WriteString(text + "\n")
		case source.KindDecl:
			decls.WriteString(text + "\n")
		case source.KindStmt:
			stmts.WriteString(text + "\n")
		}
	}
	if hasMain {
		stmts.WriteString(source.MainName + "()\n")
	}
	return "package main\n\n" + imports.String() + decls.String() + "func main() {\n" + stmts.String() + "}\n"
}
