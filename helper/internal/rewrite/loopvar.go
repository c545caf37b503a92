package rewrite

import (
	"go/ast"
	"go/token"
	"go/types"
	"strings"
)

// Loop variables get a fresh copy per iteration, as in Go 1.22, when one escapes the
// iteration: used by a function literal (a closure, goroutine or deferred call) or with its
// address taken. The loop's own variables are renamed to hidden ones in the header, and the
// body begins by declaring the user's names from them. (The interpreter mishandles the
// shorter i := i.) In a three-clause loop whose body may change the variable, the change
// is copied back before the post statement: at the end of the body and at each continue.

// loopVarFor handles a three-clause loop.
func (r *rewriter) loopVarFor(n *ast.ForStmt) {
	init, ok := n.Init.(*ast.AssignStmt)
	if !ok || init.Tok != token.DEFINE {
		return
	}
	vars := r.definedVars(init.Lhs)
	escapes, _ := r.escapes(n, vars)
	if !escapes {
		return
	}
	_, mutated := r.escapes(n.Body, vars)
	hidden := r.renameInHeader(vars, n.Init, n.Cond, n.Post)
	names, hiddenNames := joinNames(vars, hidden)
	// The body stays a block of its own, where it may declare the same names again.
	r.insert(n.Body.Lbrace+1, " "+names+" := "+hiddenNames+"; {")
	if !mutated {
		r.close(n.Body.Rbrace, "}")
		return
	}
	back := hiddenNames + " = " + names
	r.close(n.Body.Rbrace, "; "+back+";")
	r.close(n.Body.Rbrace, "}")
	for _, c := range r.continuesOf(n) {
		r.replace(c.Pos(), c.End(), "{ "+back+"; "+r.src(c)+" }")
	}
}

// loopVarRange handles a range loop over a slice, array, string, map or channel.
func (r *rewriter) loopVarRange(n *ast.RangeStmt) {
	if n.Tok != token.DEFINE {
		return
	}
	var lhs []ast.Expr
	for _, e := range []ast.Expr{n.Key, n.Value} {
		if e != nil {
			lhs = append(lhs, e)
		}
	}
	vars := r.definedVars(lhs)
	if escapes, _ := r.escapes(n.Body, vars); !escapes {
		return
	}
	hidden := r.renameInHeader(vars)
	names, hiddenNames := joinNames(vars, hidden)
	r.insert(n.Body.Lbrace+1, " "+names+" := "+hiddenNames+"; {")
	r.close(n.Body.Rbrace, "}")
}

type loopVar struct {
	id  *ast.Ident
	obj types.Object
}

func (r *rewriter) definedVars(lhs []ast.Expr) []loopVar {
	var out []loopVar
	for _, e := range lhs {
		id, ok := e.(*ast.Ident)
		if !ok || id.Name == "_" {
			continue
		}
		if obj := r.info.Defs[id]; obj != nil {
			out = append(out, loopVar{id, obj})
		}
	}
	return out
}

// escapes tells whether one of vars is used inside a function literal under n or has its
// address taken (also implicitly, by a method with a pointer receiver), and whether one may
// be changed under n.
func (r *rewriter) escapes(n ast.Node, vars []loopVar) (escapes, mutated bool) {
	if len(vars) == 0 {
		return false, false
	}
	is := func(e ast.Expr) bool {
		id, ok := ast.Unparen(e).(*ast.Ident)
		if !ok {
			return false
		}
		o := r.info.Uses[id]
		for _, v := range vars {
			if o == v.obj {
				return true
			}
		}
		return false
	}
	root := func(e ast.Expr) ast.Expr {
		for {
			switch x := ast.Unparen(e).(type) {
			case *ast.SelectorExpr:
				e = x.X
			case *ast.IndexExpr:
				if _, isArray := r.typeOf(x.X).Underlying().(*types.Array); !isArray {
					return x
				}
				e = x.X
			default:
				return x
			}
		}
	}
	funcDepth := 0
	var stack []ast.Node
	ast.Inspect(n, func(m ast.Node) bool {
		if m == nil {
			if _, ok := stack[len(stack)-1].(*ast.FuncLit); ok {
				funcDepth--
			}
			stack = stack[:len(stack)-1]
			return true
		}
		stack = append(stack, m)
		switch m := m.(type) {
		case *ast.FuncLit:
			funcDepth++
		case *ast.Ident:
			if funcDepth > 0 && is(m) {
				escapes = true
			}
		case *ast.UnaryExpr:
			if m.Op == token.AND && is(root(m.X)) {
				escapes, mutated = true, true
			}
		case *ast.SelectorExpr:
			if sel := r.info.Selections[m]; sel != nil && sel.Kind() == types.MethodVal && is(root(m.X)) {
				if sig, ok := sel.Obj().Type().(*types.Signature); ok && sig.Recv() != nil {
					_, ptrRecv := sig.Recv().Type().(*types.Pointer)
					_, ptrVar := r.typeOf(m.X).Underlying().(*types.Pointer)
					if ptrRecv && !ptrVar {
						escapes, mutated = true, true
					}
				}
			}
		case *ast.AssignStmt:
			if m.Tok != token.DEFINE {
				for _, l := range m.Lhs {
					if is(root(l)) {
						mutated = true
					}
				}
			}
		case *ast.IncDecStmt:
			if is(root(m.X)) {
				mutated = true
			}
		}
		return true
	})
	return escapes, mutated
}

// renameInHeader gives each variable a hidden name and renames its uses in the given parts
// of the loop header.
func (r *rewriter) renameInHeader(vars []loopVar, parts ...ast.Node) []string {
	hidden := make([]string, len(vars))
	for i, v := range vars {
		hidden[i] = r.fresh("L")
		r.replace(v.id.Pos(), v.id.End(), hidden[i])
	}
	for _, p := range parts {
		if p == nil || isNilNode(p) {
			continue
		}
		ast.Inspect(p, func(m ast.Node) bool {
			id, ok := m.(*ast.Ident)
			if !ok {
				return true
			}
			for i, v := range vars {
				if r.info.Uses[id] == v.obj {
					r.replace(id.Pos(), id.End(), hidden[i])
				}
			}
			return true
		})
	}
	return hidden
}

func isNilNode(n ast.Node) bool {
	switch x := n.(type) {
	case ast.Expr:
		return x == nil
	case ast.Stmt:
		return x == nil
	}
	return false
}

func joinNames(vars []loopVar, hidden []string) (string, string) {
	names := make([]string, len(vars))
	for i, v := range vars {
		names[i] = v.id.Name
	}
	return strings.Join(names, ", "), strings.Join(hidden, ", ")
}

// continuesOf gives the continue statements whose target is loop (not those of inner loops
// or of function literals).
func (r *rewriter) continuesOf(loop ast.Stmt) []*ast.BranchStmt {
	var out []*ast.BranchStmt
	var body *ast.BlockStmt
	switch l := loop.(type) {
	case *ast.ForStmt:
		body = l.Body
	case *ast.RangeStmt:
		body = l.Body
	}
	label := r.labels[loop]
	var walk func(n ast.Node, inner bool)
	walk = func(n ast.Node, inner bool) {
		ast.Inspect(n, func(m ast.Node) bool {
			switch m := m.(type) {
			case *ast.FuncLit:
				return false
			case *ast.ForStmt:
				walk(m.Body, true)
				return false
			case *ast.RangeStmt:
				walk(m.Body, true)
				return false
			case *ast.BranchStmt:
				if m.Tok == token.CONTINUE && ((m.Label == nil && !inner) || (m.Label != nil && m.Label.Name == label)) {
					out = append(out, m)
				}
			}
			return true
		})
	}
	walk(body, false)
	return out
}
