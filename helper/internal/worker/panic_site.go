package worker

import (
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"strings"

	"tovrelkit/helper/internal/source"
)

// The interpreter does not say where in a function a panic happened: its frame lines give
// only which interpreted functions the panic left (by where their bodies start), and only a
// failed type assertion (or another fault the interpreter finds by itself) names its own
// position. panicSite finds the place from the cell's code instead. It takes the innermost of
// those functions that belongs to the cell being evaluated and collects the operations in its
// body (not in the function literals inside it, which are frames of their own) that can raise
// a panic of the kind seen: index expressions for an index out of range, divisions for a
// division by zero, calls of panic for the program's own panic, calls of the package function
// that raised it, any call that can reach a function of another cell. The place is named only
// when all of them lie on one line (the column too when there is just one): several candidate
// lines leave the line out rather than guess. The collection errs towards too many
// candidates, never too few.

// cellPos is a position in the cell's code.
type cellPos struct{ line, col int }

func (p cellPos) before(q cellPos) bool {
	return p.line < q.line || (p.line == q.line && p.col < q.col)
}

// chunkSource is a chunk of code as the interpreter gets it: its text after a line directive
// that makes the interpreter (and the parser here) count positions as lines and columns of
// the cell, under the file name given, whatever wrapping the interpreter puts before it.
//
// A statement chunk starts with an empty statement. The interpreter chooses how to wrap a
// piece of source by its first token, and takes one that starts with "func" for a
// declaration: a chunk that opens with a call of a function literal then fails to parse as
// one and is parsed again inside a function main that the interpreter declares in its
// persistent state, and runs after every later evaluation (so the literal, and whatever the
// chunk did after it, ran again in every later cell). The semicolon makes every statement
// chunk a statement list, parsed as such. It stands at the chunk's first position, as the
// chunk's first statement did before (the interpreter names the top level by it when a panic
// leaves it), and a second line directive puts the chunk's text back at that position.
func chunkSource(code string, c source.Chunk, file string) string {
	col := c.Off - strings.LastIndexByte(code[:c.Off], '\n')
	directive := fmt.Sprintf("/*line %s:%d:%d*/", file, c.Line, col)
	if c.Kind == source.KindStmt {
		directive += ";" + directive
	}
	return directive + c.Src[c.Line-1:]
}

// panicSite gives the cell's line and column (0 when not known for sure) where the panic
// report happened, in the coordinates of code, the cell's source as the interpreter got it
// under file. frames are the interpreted functions the panic left, innermost first; packages
// holds the local names of the imported packages.
func panicSite(code, file string, frames []frameLine, report panicReport, packages map[string]bool) (int, int) {
	if report.kind == kindPositioned && report.at != nil && report.at.file == file {
		return report.at.line, report.at.col
	}
	innermost := -1
	for i, f := range frames {
		if f.file == file {
			innermost = i
			break
		}
	}
	if innermost < 0 {
		return 0, 0
	}
	kind := report.kind
	if innermost > 0 || kind == kindPositioned {
		// Raised in code of another cell (or the worker's own source) that this function
		// called, directly or not.
		kind = kindReached
	}
	if kind == kindUnknown {
		return 0, 0
	}
	body := enclosingBody(code, file, cellPos{frames[innermost].line, frames[innermost].col})
	if body == nil {
		return 0, 0
	}
	callee := ""
	if kind == report.kind {
		callee = report.callee
	}
	candidates := collectCandidates(body.fset, body.stmts, kind, callee, packages)
	if len(candidates) == 0 {
		return 0, 0
	}
	line := candidates[0].line
	for _, c := range candidates[1:] {
		if c.line != line {
			return 0, 0
		}
	}
	if len(candidates) == 1 {
		return line, candidates[0].col
	}
	return line, 0
}

// functionBody is the statements of one interpreted function of the cell.
type functionBody struct {
	fset       *token.FileSet
	stmts      []ast.Stmt
	start, end cellPos
}

// enclosingBody finds the innermost function of code whose body holds at: a function
// declaration, a function literal, or a run of statements (which the interpreter runs as a
// function of its own).
func enclosingBody(code, file string, at cellPos) *functionBody {
	chunks, _ := source.SplitCell(code)
	var best *functionBody
	consider := func(fset *token.FileSet, stmts []ast.Stmt, start, end token.Pos) {
		if len(stmts) == 0 {
			return
		}
		b := &functionBody{fset: fset, stmts: stmts, start: position(fset, start), end: position(fset, end)}
		if at.before(b.start) || b.end.before(at) {
			return
		}
		if best == nil || best.start.before(b.start) {
			best = b
		}
	}
	for _, c := range chunks {
		var src string
		switch c.Kind {
		case source.KindDecl:
			src = "package p;" + chunkSource(code, c, file)
		case source.KindStmt:
			src = "package p; func _() {" + chunkSource(code, c, file) + "\n}"
		default:
			continue
		}
		fset := token.NewFileSet()
		f, err := parser.ParseFile(fset, "", src, parser.SkipObjectResolution)
		if err != nil {
			continue
		}
		for _, d := range f.Decls {
			fd, ok := d.(*ast.FuncDecl)
			if !ok || fd.Body == nil {
				continue
			}
			if c.Kind == source.KindStmt {
				// The wrapper's braces lie outside the cell: its statements mark its extent.
				list := fd.Body.List
				if len(list) > 0 {
					consider(fset, list, list[0].Pos(), list[len(list)-1].End())
				}
			} else {
				consider(fset, fd.Body.List, fd.Body.Lbrace, fd.Body.Rbrace)
			}
		}
		ast.Inspect(f, func(n ast.Node) bool {
			if lit, ok := n.(*ast.FuncLit); ok {
				consider(fset, lit.Body.List, lit.Body.Lbrace, lit.Body.Rbrace)
			}
			return true
		})
	}
	return best
}

func position(fset *token.FileSet, p token.Pos) cellPos {
	pos := fset.Position(p)
	return cellPos{pos.Line, pos.Column}
}

// builtins that cannot panic when called, so that calling them is no candidate for a nil
// function value.
var quietBuiltins = map[string]bool{
	"len": true, "cap": true, "append": true, "new": true, "delete": true, "copy": true,
	"print": true, "println": true, "complex": true, "real": true, "imag": true,
	"min": true, "max": true, "clear": true, "recover": true,
}

// collectCandidates gives the positions of the operations in stmts that can raise a panic
// of kind, outside function literals and type expressions. callee names the package function
// that raised a kindLibrary panic, when known.
func collectCandidates(fset *token.FileSet, stmts []ast.Stmt, kind panicKind, callee string, packages map[string]bool) []cellPos {
	types := map[ast.Node]bool{}
	assigned := map[ast.Node]bool{}
	var out []cellPos
	add := func(p token.Pos) { out = append(out, position(fset, p)) }
	isPackage := func(e ast.Expr) bool {
		id, ok := e.(*ast.Ident)
		return ok && packages[id.Name]
	}
	isBuiltin := func(call *ast.CallExpr, name string) bool {
		id, ok := ast.Unparen(call.Fun).(*ast.Ident)
		return ok && id.Name == name
	}
	visit := func(n ast.Node) bool {
		if n == nil || types[n] {
			return false
		}
		markTypes(n, types)
		switch n := n.(type) {
		case *ast.FuncLit, *ast.FuncType, *ast.ArrayType, *ast.MapType, *ast.ChanType, *ast.StructType, *ast.InterfaceType:
			return false
		case *ast.AssignStmt:
			for _, l := range n.Lhs {
				assigned[ast.Unparen(l)] = true
			}
			if kind == kindDivide && (n.Tok == token.QUO_ASSIGN || n.Tok == token.REM_ASSIGN) {
				add(n.TokPos)
			}
		case *ast.IncDecStmt:
			assigned[ast.Unparen(n.X)] = true
		case *ast.RangeStmt:
			if n.Key != nil {
				assigned[ast.Unparen(n.Key)] = true
			}
			if n.Value != nil {
				assigned[ast.Unparen(n.Value)] = true
			}
			if kind == kindNilPointer {
				add(n.X.Pos())
			}
		case *ast.IndexExpr:
			if kind == kindIndex || kind == kindNilPointer || (kind == kindNilMap && assigned[n]) {
				add(n.Lbrack)
			}
		case *ast.SliceExpr:
			if kind == kindSlice || kind == kindNilPointer {
				add(n.Lbrack)
			}
		case *ast.StarExpr:
			if kind == kindNilPointer {
				add(n.Star)
			}
		case *ast.SelectorExpr:
			if kind == kindNilPointer && !isPackage(n.X) {
				add(n.Sel.Pos())
			}
		case *ast.BinaryExpr:
			if kind == kindDivide && (n.Op == token.QUO || n.Op == token.REM) {
				add(n.OpPos)
			}
		case *ast.SendStmt:
			if kind == kindSend {
				add(n.Arrow)
			}
		case *ast.CallExpr:
			switch {
			case kind == kindReached:
				// A package function given nothing but literals cannot call back into
				// interpreted code.
				if sel, ok := ast.Unparen(n.Fun).(*ast.SelectorExpr); ok && isPackage(sel.X) && onlyLiterals(n.Args) {
					break
				}
				add(n.Pos())
			case kind == kindLibrary:
				// A call of a package function by its name can have raised the panic only
				// when it is that function; any other call may reach it.
				if sel, ok := ast.Unparen(n.Fun).(*ast.SelectorExpr); ok && isPackage(sel.X) && callee != "" && sel.Sel.Name != callee {
					break
				}
				add(n.Pos())
			case kind == kindBuiltin && isBuiltin(n, "panic"):
				add(n.Pos())
			case kind == kindClose && isBuiltin(n, "close"):
				add(n.Pos())
			case kind == kindNilPointer:
				// A nil function value called.
				if sel, ok := ast.Unparen(n.Fun).(*ast.SelectorExpr); ok && isPackage(sel.X) {
					break
				}
				if id, ok := ast.Unparen(n.Fun).(*ast.Ident); ok && quietBuiltins[id.Name] {
					break
				}
				add(n.Pos())
			}
		}
		return true
	}
	for _, s := range stmts {
		ast.Inspect(s, visit)
	}
	return out
}

func onlyLiterals(args []ast.Expr) bool {
	for _, a := range args {
		if _, ok := ast.Unparen(a).(*ast.BasicLit); !ok {
			return false
		}
	}
	return true
}

// markTypes records the children of n that are type expressions, where a star or an index
// names a type instead of working on a value.
func markTypes(n ast.Node, types map[ast.Node]bool) {
	mark := func(e ast.Expr) {
		if e != nil {
			types[e] = true
		}
	}
	switch n := n.(type) {
	case *ast.Field:
		mark(n.Type)
	case *ast.ValueSpec:
		mark(n.Type)
	case *ast.TypeSpec:
		mark(n.Type)
	case *ast.CompositeLit:
		mark(n.Type)
	case *ast.TypeAssertExpr:
		mark(n.Type)
	case *ast.TypeSwitchStmt:
		for _, c := range n.Body.List {
			for _, e := range c.(*ast.CaseClause).List {
				mark(e)
			}
		}
	case *ast.CallExpr:
		if id, ok := ast.Unparen(n.Fun).(*ast.Ident); ok && (id.Name == "make" || id.Name == "new") && len(n.Args) > 0 {
			mark(n.Args[0])
		}
	}
}
