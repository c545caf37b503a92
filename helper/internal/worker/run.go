package worker

import (
	"errors"
	"fmt"
	"go/parser"
	"go/token"
	"path"
	"regexp"
	"strconv"
	"strings"

	"github.com/traefik/yaegi/interp"

	"tovrelkit/helper/internal/protocol"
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
	chunks, hasMain := source.SplitCell(code)
	for _, c := range chunks {
		src := c.Src
		if c.Kind == source.KindImport {
			src = w.newImports(src, c.Line)
			if strings.TrimSpace(src) == "" {
				continue
			}
		}
		if _, err := w.interp.Eval(src); err != nil {
			return toError(err, c.Kind, c.Line)
		}
	}
	if hasMain {
		if _, err := w.interp.Eval(source.MainName + "()"); err != nil {
			return toError(err, source.KindStmt, 0)
		}
	}
	return nil
}

// newImports reduces an import chunk to the imports the interpreter has not yet seen under
// the same local name, keeping the chunk's line numbers. Text that does not parse as
// imports is returned unchanged for the interpreter to report.
func (w *worker) newImports(src string, line int) string {
	f, err := parser.ParseFile(token.NewFileSet(), "", "package p;"+src, parser.ImportsOnly)
	if err != nil {
		return src
	}
	var b strings.Builder
	b.WriteString(strings.Repeat("\n", max(line-1, 0)))
	for _, spec := range f.Imports {
		p, err := strconv.Unquote(spec.Path.Value)
		if err != nil {
			return src
		}
		name, written := path.Base(p), ""
		if spec.Name != nil {
			name, written = spec.Name.Name, spec.Name.Name
		}
		if prev, ok := w.imported[p]; ok && prev == name {
			continue
		}
		w.imported[p] = name
		if written != "" {
			fmt.Fprintf(&b, "import %s %s\n", written, strconv.Quote(p))
		} else {
			fmt.Fprintf(&b, "import %s\n", strconv.Quote(p))
		}
	}
	return b.String()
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
