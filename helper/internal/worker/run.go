package worker

import (
	"errors"
	"fmt"
	"go/parser"
	"go/token"
	"regexp"
	"strconv"
	"strings"

	"github.com/traefik/yaegi/interp"

	"tovrelkit/helper/internal/protocol"
	"tovrelkit/helper/internal/rewrite"
	"tovrelkit/helper/internal/source"
)

// run evaluates the chunks of one cell in the persistent interpreter state; a cell with a
// main function has it called last. A panic escaping the interpreter becomes a "panic"
// error.
func (w *worker) run(code string) (result *protocol.Error) {
	defer func() {
		if r := recover(); r != nil {
			result = &protocol.Error{Kind: "panic", Message: fmt.Sprint(r)}
		}
	}()
	prepared := w.prepare(code)
	defer prepared.Commit()
	if f := prepared.Failure; f != nil {
		return &protocol.Error{Kind: "compile", Message: f.Message, Line: f.Line, Column: f.Column}
	}
	defer func() {
		if result == nil || result.Kind != "compile" {
			return
		}
		if c := prepared.CheckErr; c != nil {
			// The type checker's account of the fault is clearer than the interpreter's.
			result = &protocol.Error{Kind: "compile", Message: c.Message, Line: c.Line, Column: c.Column}
			return
		}
		result.Line, result.Column = prepared.Position(result.Line, result.Column)
	}()
	code = prepared.Code
	w.evals++
	// The directory names the evaluation; the base name stays the interpreter's default, under
	// which it keeps the imported names.
	file := fmt.Sprintf("cell%d/%s", w.evals, interp.DefaultSourceName)
	w.trace.startEvaluation()
	w.notes.forget()
	w.setEvaluation(evaluation{code: code, file: file, prepared: prepared, packages: w.packageNames()})
	fail := func(err error, kind string, chunkLine int) *protocol.Error {
		var p interp.Panic
		if errors.As(err, &p) {
			return w.panicError(p, code, file, prepared, w.packageNames())
		}
		if text := err.Error(); strings.Contains(text, file+":") {
			// Positions inside the text (of a crash while compiling) read as the cell's.
			err = errors.New(strings.ReplaceAll(text, file+":", ""))
		}
		return toError(err, kind, chunkLine)
	}
	chunks, hasMain := source.SplitCell(code)
	for _, c := range chunks {
		if c.Kind == source.KindImport {
			// One import at a time, recorded only once the interpreter took it: a failed
			// import must not hide the ones after it from later cells.
			for _, imp := range w.newImports(c.Src) {
				if err := w.evaluate(imp.src); err != nil {
					return toError(err, c.Kind, c.Line)
				}
				if imp.path != "" {
					w.imported[imp.path] = imp.name
				}
			}
			w.setEvaluation(evaluation{code: code, file: file, prepared: prepared, packages: w.packageNames()})
			continue
		}
		if err := w.evaluate(chunkSource(code, c, file)); err != nil {
			return fail(err, c.Kind, c.Line)
		}
	}
	if hasMain {
		if err := w.evaluate(source.MainName + "()"); err != nil {
			return fail(err, source.KindStmt, 0)
		}
	}
	return nil
}

// panicError is the cell's error for a panic of its evaluation: Go's text for it, at the
// cell's line (and column) where that is known for sure.
func (w *worker) panicError(p interp.Panic, code, file string, prepared rewrite.Result, packages map[string]bool) *protocol.Error {
	frames, origin, entry := w.trace.latest()
	report := reportPanic(p.Value, origin)
	if report.kind == kindLibrary {
		report.callee = calleeName(entry)
	}
	if report.kind == kindBuiltin {
		if text, ok := w.notes.textFor(p.Value); ok {
			report.message = text
		}
	}
	line, col := panicSite(code, file, frames, report, packages)
	if line > 0 {
		line, col = prepared.Position(line, col)
	}
	return &protocol.Error{Kind: "panic", Message: report.message, Line: line, Column: col}
}

// packageNames gives the local names of the packages imported so far.
func (w *worker) packageNames() map[string]bool {
	packages := make(map[string]bool, len(w.imported))
	for _, name := range w.imported {
		packages[name] = true
	}
	return packages
}

// prepare rewrites the cell for the interpreter. A fault of the rewrite itself must not
// cost the cell its run: the cell then goes to the interpreter as written.
func (w *worker) prepare(code string) (res rewrite.Result) {
	defer func() {
		if r := recover(); r != nil {
			res = rewrite.Result{Code: code}
		}
	}()
	return w.session.Rewrite(code)
}

// evaluate compiles and runs one piece of cell source in the persistent interpreter state.
func (w *worker) evaluate(src string) error {
	prog, err := w.compile(src)
	if err != nil {
		return err
	}
	_, err = w.interp.Execute(prog)
	return err
}

// compile compiles one piece of cell source. The interpreter itself crashes on some code it
// cannot compile (a two-value assignment from a package that was never imported, for one);
// no code of the cell has run then, so the crash is the code's compile error, not a panic of
// the cell, and the type checker's account of the fault can take its place.
func (w *worker) compile(src string) (prog *interp.Program, err error) {
	defer func() {
		if r := recover(); r != nil {
			prog, err = nil, fmt.Errorf("the interpreter could not compile this code (%v)", r)
		}
	}()
	return w.interp.Compile(src)
}

// importLine is one import the interpreter has not yet seen, as source to evaluate.
type importLine struct {
	src        string // the import, preceded by line feeds so it sits at its line in the cell
	path, name string // recorded in the import table once the import succeeded; "" when unparsed
}

// newImports reduces an import chunk to the imports the interpreter has not yet seen under
// the same local name, one per imported path at its own line of the cell. Text that does
// not parse as imports comes back whole for the interpreter to report.
func (w *worker) newImports(src string) []importLine {
	fset := token.NewFileSet()
	f, err := parser.ParseFile(fset, "", "package p;"+src, parser.ImportsOnly)
	if err != nil {
		return []importLine{{src: src}}
	}
	var out []importLine
	for _, spec := range f.Imports {
		p, err := strconv.Unquote(spec.Path.Value)
		if err != nil {
			return []importLine{{src: src}}
		}
		name, text := packageName(p), "import "+strconv.Quote(p)
		if spec.Name != nil {
			name, text = spec.Name.Name, "import "+spec.Name.Name+" "+strconv.Quote(p)
		}
		if prev, ok := w.imported[p]; ok && prev == name {
			continue
		}
		line := fset.Position(spec.Pos()).Line
		out = append(out, importLine{src: strings.Repeat("\n", line-1) + text + "\n", path: p, name: name})
	}
	return out
}

var positioned = regexp.MustCompile(`^(?:[^:]*\.go:)?(\d+):(\d+): (.*)$`)

// toError turns an interpreter error into the cell's error. A compile error that names a
// position gives its line and column; on the first line of a statement chunk the
// interpreter's column does not match the cell and is dropped.
func toError(err error, kind string, chunkLine int) *protocol.Error {
	var p interp.Panic
	if errors.As(err, &p) {
		return &protocol.Error{Kind: "panic", Message: fmt.Sprint(p.Value)}
	}
	text := err.Error()
	if i := strings.Index(text, " (and "); i > 0 && strings.HasSuffix(text, " errors)") {
		text = text[:i]
	}
	m := positioned.FindStringSubmatch(text)
	if m == nil {
		return &protocol.Error{Kind: "compile", Message: text}
	}
	line, _ := strconv.Atoi(m[1])
	col, _ := strconv.Atoi(m[2])
	if kind == source.KindStmt && line <= chunkLine {
		col = 0
	}
	return &protocol.Error{Kind: "compile", Message: m[3], Line: line, Column: col}
}
