// Package rewrite brings a Go cell's source into forms the interpreter runs as compiled Go
// would. It type-checks the cell together with what earlier cells declared, then edits the
// cell's text in place: every edit stays on the lines of the code it replaces, so the line
// numbers of the interpreter's messages remain the cell's own, and columns are mapped back
// through the edits. A construct that cannot be run faithfully is refused with a compile
// error that names it, rather than run with a wrong result.
package rewrite

import (
	"errors"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"go/types"
	"sort"
	"strconv"
	"strings"

	"tovrelkit/helper/internal/source"
	"tovrelkit/helper/internal/stdimport"
)

// cellFunc holds a cell's statements in the checked program.
const cellFunc = "tovrelCell__"

// Session remembers what the cells evaluated so far declared, so that a later cell is
// checked against them. It is used by one goroutine at a time.
type Session struct {
	imports map[string]string // local name -> import path
	decls   []declEntry       // package-level declarations, in the order evaluated
	vars    map[string]string // top-level statement variables -> their type as source
	// opaque holds top-level statement variables whose type cannot be written in the
	// cells' terms (its package is not imported by name); the checker's "undefined" for
	// them is an artefact of the checked program and ignored.
	opaque map[string]bool
}

type declEntry struct {
	names []string
	text  string
}

// NewSession starts an empty session.
func NewSession() *Session {
	return &Session{imports: map[string]string{}, vars: map[string]string{}, opaque: map[string]bool{}}
}

// Failure is a construct refused before the interpreter sees it, at the cell's line and
// column.
type Failure struct {
	Line, Column int
	Message      string
}

// Diag is a message of the type checker about the cell, at the cell's line and column.
type Diag = Failure

// Result is a cell made ready for the interpreter.
type Result struct {
	Code    string   // the cell's source after the rewrites
	Failure *Failure // a construct the interpreter cannot run faithfully; Code is then the input
	// CheckErr is the type checker's first error in the cell, if any; the cell was then not
	// rewritten. Its account of a fault is preferred to the interpreter's.
	CheckErr *Diag
	edits    []edit
	original string
	commit   func()
}

// Commit records the cell's declarations in the session; the worker calls it once the
// cell was evaluated (successfully or not: what ran before a failure stays declared).
func (r Result) Commit() {
	if r.commit != nil {
		r.commit()
	}
}

// Position maps a line and column of the rewritten code to the cell's. Lines are kept by
// every rewrite; a column after an edit on the same line moves by the edit's growth.
func (r Result) Position(line, col int) (int, int) {
	if col <= 0 || len(r.edits) == 0 {
		return line, col
	}
	// The line starts at different offsets in the two texts once an edit on an earlier line
	// changed that line's length.
	lineStart, ok := lineOffset(r.original, line)
	newLineStart, newOK := lineOffset(r.Code, line)
	if !ok || !newOK {
		return line, col
	}
	// Walk the edits in order, moving the rewritten offset back to the original one.
	newOff := newLineStart + col - 1
	shift := 0
	for _, e := range r.edits {
		if e.start+shift > newOff {
			break
		}
		grow := len(e.text) - (e.end - e.start)
		if newOff < e.start+shift+len(e.text) {
			// Inside the inserted text: point at the start of the replaced code.
			newOff = e.start + shift
			break
		}
		shift += grow
	}
	orig := newOff - shift
	if orig < lineStart {
		return line, 1
	}
	return line, orig - lineStart + 1
}

// lineOffset gives the byte offset at which line (1-based) of text starts.
func lineOffset(text string, line int) (int, bool) {
	off := 0
	for l := 1; l < line; l++ {
		i := strings.IndexByte(text[off:], '\n')
		if i < 0 {
			return 0, false
		}
		off += i + 1
	}
	return off, true
}

// segment places a piece of the cell in the checked program.
type segment struct{ progOff, cellOff, n int }

// rewriter carries one cell through checking and rewriting.
type rewriter struct {
	s        *Session
	code     string
	fset     *token.FileSet
	file     *token.File
	segs     []segment
	info     *types.Info
	pkg      *types.Package
	edits    []edit
	failure  *Failure
	names    int               // counter for fresh names
	local    map[string]string // import path -> local name, for writing types
	cellBody *ast.BlockStmt
	decls    []ast.Decl // the cell's own declarations

	labels        map[ast.Stmt]string // labelled statements -> label
	loops         map[*ast.RangeStmt]*funcLoop
	funcLoopOrder []*funcLoop
	commaOKDone   map[ast.Expr]bool // comma-ok expressions already given as a call
}

type edit struct {
	start, end int // in the cell
	text       string
	order      int
	closing    bool // closes a construct opened before: at one position, inner closings go first
}

// Rewrite checks code against the session and returns it rewritten.
func (s *Session) Rewrite(code string) Result {
	chunks, hasMain := source.SplitCell(code)
	r := &rewriter{s: s, code: code, local: map[string]string{}, labels: map[ast.Stmt]string{}}
	prog, cellImports, cellDeclNames := r.program(chunks, hasMain)
	r.fset = token.NewFileSet()
	f, err := parser.ParseFile(r.fset, "cell.go", prog, parser.SkipObjectResolution)
	res := Result{Code: code, original: code}
	if err != nil {
		// The interpreter reports syntax errors itself, at the cell's positions.
		return res
	}
	r.fset.Iterate(func(tf *token.File) bool { r.file = tf; return false })
	r.info = &types.Info{
		Types:      map[ast.Expr]types.TypeAndValue{},
		Defs:       map[*ast.Ident]types.Object{},
		Uses:       map[*ast.Ident]types.Object{},
		Instances:  map[*ast.Ident]types.Instance{},
		Selections: map[*ast.SelectorExpr]*types.Selection{},
		Scopes:     map[ast.Node]*types.Scope{},
	}
	type candidate struct {
		diag      Diag
		undefined string    // the name of an "undefined: NAME" error
		pos       token.Pos // where the checker saw it
	}
	var candidates []candidate
	conf := types.Config{
		Importer: stdimport.New(r.fset),
		Error: func(err error) {
			var te types.Error
			if !errors.As(err, &te) || te.Soft {
				return
			}
			if strings.HasPrefix(te.Msg, "declared and not used") || strings.Contains(te.Msg, "imported and not used") {
				return
			}
			name, undefined := strings.CutPrefix(te.Msg, "undefined: ")
			if undefined && s.opaque[name] {
				return
			}
			if off, ok := r.cellOffset(te.Pos); ok {
				line, col := lineCol(code, off)
				c := candidate{diag: Diag{Line: line, Column: col, Message: te.Msg}}
				if undefined {
					c.undefined, c.pos = name, te.Pos
				}
				candidates = append(candidates, c)
			}
		},
	}
	r.pkg, _ = conf.Check("main", r.fset, []*ast.File{f}, r.info)
	// The program puts the cell's statements in a function and its declarations at package
	// level, while the interpreter runs both in one scope, in order: a declaration may use a
	// name that a statement of the cell declared ("n := 1" then "var s string = n"). An
	// "undefined" of such a name is the model's, not the user's fault, and must not speak for
	// the cell; the interpreter's own account of the cell stands then. Only names the
	// statements declare at the function's top level count, and only in errors outside that
	// function: inside it the checker sees the cell's order as the interpreter does.
	statements := cellFuncDecl(f)
	var firstErr *Diag
	for _, c := range candidates {
		if c.undefined != "" && statements != nil && !within(statements, c.pos) &&
			declaresAtTop(r.info, statements, c.undefined) {
			continue
		}
		firstErr = &c.diag
		break
	}
	commit := func() { s.remember(r, cellImports, cellDeclNames, f) }
	res.commit = commit
	if firstErr != nil {
		res.CheckErr = firstErr
		return res
	}
	r.collect(f)
	r.run()
	if r.failure != nil {
		res.Failure = r.failure
		return res
	}
	res.Code, res.edits = apply(code, r.edits)
	return res
}

// program builds the checked program: the session's imports, declarations and statement
// variables, then the cell's declarations at package level and its statements in one
// function. It returns the cell's imports and the names its declarations declare.
func (r *rewriter) program(chunks []source.Chunk, hasMain bool) (string, map[string]string, map[string]bool) {
	cellImports := map[string]string{}
	cellDecls := map[string]bool{}
	for _, c := range chunks {
		text := c.Src[c.Line-1:]
		switch c.Kind {
		case source.KindImport:
			for name, path := range parseImports(text) {
				cellImports[name] = path
			}
		case source.KindDecl:
			for _, n := range declNames(text) {
				cellDecls[n] = true
			}
		}
	}
	var b strings.Builder
	b.WriteString("package main\n")
	imports := map[string]string{}
	for name, path := range r.s.imports {
		imports[name] = path
	}
	for name, path := range cellImports {
		imports[name] = path
	}
	names := make([]string, 0, len(imports))
	for name := range imports {
		names = append(names, name)
	}
	sort.Strings(names)
	for _, name := range names {
		fmt.Fprintf(&b, "import %s %q\n", name, imports[name])
		r.local[imports[name]] = name
	}
	for _, d := range r.s.decls {
		if !anyIn(d.names, cellDecls) {
			b.WriteString(d.text + "\n")
		}
	}
	varNames := make([]string, 0, len(r.s.vars))
	for name := range r.s.vars {
		if !cellDecls[name] {
			varNames = append(varNames, name)
		}
	}
	sort.Strings(varNames)
	for _, name := range varNames {
		fmt.Fprintf(&b, "var %s %s\n", name, r.s.vars[name])
	}
	add := func(c source.Chunk) {
		// The chunk's text as split (a package clause blanked), with a main function's
		// own name back, so that it has the length of the cell's text it stands for.
		text := c.Src[c.Line-1:]
		if hasMain && c.Kind == source.KindDecl {
			text = strings.Replace(text, "func "+source.MainName, "func main", 1)
		}
		b.WriteString("\n")
		r.segs = append(r.segs, segment{progOff: b.Len(), cellOff: c.Off, n: len(text)})
		b.WriteString(text)
		b.WriteString("\n")
	}
	for _, c := range chunks {
		if c.Kind == source.KindDecl {
			add(c)
		}
	}
	b.WriteString("func " + cellFunc + "() {\n")
	for _, c := range chunks {
		if c.Kind == source.KindStmt {
			add(c)
		}
	}
	b.WriteString("}\n")
	return b.String(), cellImports, cellDecls
}

// remember records the cell's imports, declarations and top-level statement variables.
func (s *Session) remember(r *rewriter, imports map[string]string, declared map[string]bool, f *ast.File) {
	for name, path := range imports {
		if name != "_" && name != "." {
			s.imports[name] = path
		}
	}
	if len(declared) > 0 {
		kept := s.decls[:0]
		for _, d := range s.decls {
			// A type declared again loses the methods of its earlier declaration.
			if !anyIn(d.names, declared) && !(len(d.names) == 1 && declared[strings.Split(d.names[0], ".")[0]] && strings.Contains(d.names[0], ".")) {
				kept = append(kept, d)
			}
		}
		s.decls = kept
	}
	for _, d := range r.decls {
		start, ok1 := r.cellOffset(d.Pos())
		end, ok2 := r.cellOffset(d.End() - 1)
		if !ok1 || !ok2 {
			continue
		}
		var names []string
		for _, n := range declNames(r.code[start : end+1]) {
			names = append(names, n)
			delete(s.vars, n)
			delete(s.opaque, n)
		}
		s.decls = append(s.decls, declEntry{names: names, text: r.code[start : end+1]})
	}
	if r.cellBody == nil || r.pkg == nil {
		return
	}
	fn, ok := r.pkg.Scope().Lookup(cellFunc).(*types.Func)
	if !ok {
		return
	}
	scope := fn.Scope()
	if scope == nil {
		return
	}
	for _, name := range scope.Names() {
		v, ok := scope.Lookup(name).(*types.Var)
		if !ok || name == "_" {
			continue
		}
		if t, ok := r.typeText(v.Type()); ok {
			s.vars[name] = t
			delete(s.opaque, name)
		} else {
			delete(s.vars, name)
			s.opaque[name] = true
		}
	}
}

// collect finds the cell's own declarations and statement function in the checked file.
func (r *rewriter) collect(f *ast.File) {
	for _, d := range f.Decls {
		if _, ok := r.cellOffset(d.Pos()); ok {
			r.decls = append(r.decls, d)
			continue
		}
		if fd, ok := d.(*ast.FuncDecl); ok && fd.Name.Name == cellFunc {
			r.cellBody = fd.Body
		}
	}
}

// cellOffset maps a position of the checked program into the cell.
func (r *rewriter) cellOffset(p token.Pos) (int, bool) {
	if !p.IsValid() || r.file == nil {
		return 0, false
	}
	off := r.file.Offset(p)
	for _, s := range r.segs {
		if off >= s.progOff && off <= s.progOff+s.n {
			return s.cellOff + off - s.progOff, true
		}
	}
	return 0, false
}

// src is the cell's text of a node.
func (r *rewriter) src(n ast.Node) string {
	start, ok1 := r.cellOffset(n.Pos())
	end, ok2 := r.cellOffset(n.End())
	if !ok1 || !ok2 {
		return ""
	}
	return r.code[start:end]
}

// replace replaces the cell text between two positions.
func (r *rewriter) replace(from, to token.Pos, text string) {
	start, ok1 := r.cellOffset(from)
	end, ok2 := r.cellOffset(to)
	if ok1 && ok2 {
		r.edits = append(r.edits, edit{start: start, end: end, text: text, order: len(r.edits)})
	}
}

// insert puts text at a position of the cell.
func (r *rewriter) insert(at token.Pos, text string) { r.replace(at, at, text) }

// close puts text at a position of the cell that ends a construct; at one position, the
// text of a construct made later (an inner one) comes first.
func (r *rewriter) close(at token.Pos, text string) {
	if off, ok := r.cellOffset(at); ok {
		r.edits = append(r.edits, edit{start: off, end: off, text: text, order: len(r.edits), closing: true})
	}
}

// fail refuses a construct at a position.
func (r *rewriter) fail(at token.Pos, format string, args ...any) {
	if r.failure != nil {
		return
	}
	line, col := 0, 0
	if off, ok := r.cellOffset(at); ok {
		line, col = lineCol(r.code, off)
	}
	r.failure = &Failure{Line: line, Column: col, Message: fmt.Sprintf(format, args...)}
}

// fresh gives a name no cell uses.
func (r *rewriter) fresh(what string) string {
	r.names++
	return "tovrel" + what + strconv.Itoa(r.names) + "__"
}

// typeText writes a type as source of the cell, or fails when it names a package the
// cell has not imported.
func (r *rewriter) typeText(t types.Type) (string, bool) {
	ok := true
	text := types.TypeString(t, func(p *types.Package) string {
		if p == r.pkg || p.Path() == "main" {
			return ""
		}
		name, found := r.local[p.Path()]
		if !found || name == "_" || name == "." {
			ok = false
		}
		return name
	})
	return text, ok
}

// typeOf is the checker's type of an expression.
func (r *rewriter) typeOf(e ast.Expr) types.Type {
	if tv, ok := r.info.Types[e]; ok {
		return tv.Type
	}
	if id, ok := e.(*ast.Ident); ok {
		if o := r.info.ObjectOf(id); o != nil {
			return o.Type()
		}
	}
	return nil
}

// apply performs edits on code, in order of position (at one position, in the order made).
func apply(code string, edits []edit) (string, []edit) {
	sort.SliceStable(edits, func(i, j int) bool {
		a, b := edits[i], edits[j]
		if a.start != b.start {
			return a.start < b.start
		}
		if a.closing != b.closing {
			return a.closing
		}
		if a.closing {
			return a.order > b.order
		}
		return a.order < b.order
	})
	var b strings.Builder
	at := 0
	var done []edit
	for _, e := range edits {
		if e.start < at {
			continue // overlaps an earlier edit; the outer rewrite already covers it
		}
		b.WriteString(code[at:e.start])
		b.WriteString(e.text)
		at = e.end
		done = append(done, e)
	}
	b.WriteString(code[at:])
	return b.String(), done
}

func lineCol(code string, off int) (int, int) {
	line := 1 + strings.Count(code[:off], "\n")
	return line, off - (strings.LastIndexByte(code[:off], '\n') + 1) + 1
}

func anyIn(names []string, set map[string]bool) bool {
	for _, n := range names {
		if set[n] {
			return true
		}
	}
	return false
}

// parseImports gives the local names and paths of an import chunk.
func parseImports(text string) map[string]string {
	out := map[string]string{}
	f, err := parser.ParseFile(token.NewFileSet(), "", "package p;"+text, parser.ImportsOnly)
	if err != nil {
		return out
	}
	for _, spec := range f.Imports {
		p, err := strconv.Unquote(spec.Path.Value)
		if err != nil {
			continue
		}
		name := p[strings.LastIndexByte(p, '/')+1:]
		if p == "math/rand/v2" {
			name = "rand"
		}
		if spec.Name != nil {
			name = spec.Name.Name
		}
		out[name] = p
	}
	return out
}

// declNames gives the names a declaration chunk declares; a method counts as Type.Method.
func declNames(text string) []string {
	f, err := parser.ParseFile(token.NewFileSet(), "", "package p;"+text, parser.SkipObjectResolution)
	if err != nil {
		return nil
	}
	var names []string
	for _, d := range f.Decls {
		switch d := d.(type) {
		case *ast.FuncDecl:
			if d.Recv != nil && len(d.Recv.List) == 1 {
				names = append(names, recvName(d.Recv.List[0].Type)+"."+d.Name.Name)
			} else {
				names = append(names, d.Name.Name)
			}
		case *ast.GenDecl:
			for _, s := range d.Specs {
				switch s := s.(type) {
				case *ast.TypeSpec:
					names = append(names, s.Name.Name)
				case *ast.ValueSpec:
					for _, n := range s.Names {
						names = append(names, n.Name)
					}
				}
			}
		}
	}
	return names
}

func recvName(e ast.Expr) string {
	for {
		switch t := e.(type) {
		case *ast.StarExpr:
			e = t.X
		case *ast.IndexExpr:
			e = t.X
		case *ast.IndexListExpr:
			e = t.X
		case *ast.ParenExpr:
			e = t.X
		case *ast.Ident:
			return t.Name
		default:
			return ""
		}
	}
}

// cellFuncDecl finds the function that holds the cell's statements in the checked program.
func cellFuncDecl(f *ast.File) *ast.FuncDecl {
	for _, d := range f.Decls {
		if fd, ok := d.(*ast.FuncDecl); ok && fd.Name.Name == cellFunc && fd.Body != nil {
			return fd
		}
	}
	return nil
}

func within(n ast.Node, pos token.Pos) bool { return n.Pos() <= pos && pos < n.End() }

// declaresAtTop reports whether a statement at the top level of fd's body declares name
// (":=", var or const in the body's own scope, not in a block or a closure inside it).
func declaresAtTop(info *types.Info, fd *ast.FuncDecl, name string) bool {
	scope := info.Scopes[fd.Type]
	return scope != nil && scope.Lookup(name) != nil
}
