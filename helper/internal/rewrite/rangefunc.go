package rewrite

import (
	"fmt"
	"go/ast"
	"go/token"
	"go/types"
	"strings"
)

// A range over a function becomes a call of the function with a yield closure holding the
// body:
//
//	for k, v := range seq { body }
//	->  { var ctl int; _ = ctl; (seq)(func(k K, v V) bool { body; return true }); <exits> }
//
// In the body, break and continue of this loop become return false and return true. A
// break, continue or return that leaves the loop stores a code in ctl and returns false;
// the exits after the call then carry it out (a return's values wait in variables of the
// outermost such loop of the function). A defer or goto in the body cannot be carried
// across the closure and is refused.

// funcLoop is a range-over-function loop being rewritten.
type funcLoop struct {
	n        *ast.RangeStmt
	ctl      string
	exits    []string // code after the call, one if statement per way out
	exitKeys map[string]int
	outer    *funcLoop // the next such loop outside, in the same function
	fn       ast.Node  // the enclosing function (FuncDecl, FuncLit) or nil at cell level
	results  []string  // for the outermost loop of a function: variables of returned values
	start    token.Pos
	prefix   int // index of the edit that opens the loop
}

func (r *rewriter) rangeFunc(n *ast.RangeStmt, stack []ast.Node) {
	sig, _ := r.typeOf(n.X).Underlying().(*types.Signature)
	if sig == nil || sig.Params().Len() != 1 {
		r.fail(n.Pos(), "range over this function type is not supported in Go cells")
		return
	}
	yield, _ := sig.Params().At(0).Type().Underlying().(*types.Signature)
	if yield == nil {
		r.fail(n.Pos(), "range over this function type is not supported in Go cells")
		return
	}
	fi := enclosingFunc(stack)
	l := &funcLoop{n: n, ctl: r.fresh("Ctl"), exitKeys: map[string]int{}, outer: r.innermostFuncLoop(stack), start: n.For}
	if fi >= 0 {
		l.fn = stack[fi]
	}
	if len(stack) > 0 {
		if ls, ok := stack[len(stack)-1].(*ast.LabeledStmt); ok && ls.Stmt == n {
			l.start = ls.Pos()
		}
	}
	r.loops[n] = l
	r.funcLoopOrder = append(r.funcLoopOrder, l)

	vars := []ast.Expr{n.Key, n.Value}
	var params []string
	var assign []string
	for i := 0; i < yield.Params().Len(); i++ {
		typ, ok := r.typeText(yield.Params().At(i).Type())
		if !ok {
			r.fail(n.Pos(), "range over a function yielding %s: the type's package is not imported by name", yield.Params().At(i).Type())
			return
		}
		name := "_"
		if i < len(vars) && vars[i] != nil && !isBlank(vars[i]) {
			if n.Tok == token.DEFINE {
				name = r.src(vars[i])
			} else {
				name = r.fresh("Y")
				assign = append(assign, r.src(vars[i])+" = "+name+";")
			}
		}
		params = append(params, name+" "+typ)
	}
	l.prefix = len(r.edits)
	r.replace(l.start, n.X.Pos(), "{ var "+l.ctl+" int; _ = "+l.ctl+"; (")
	// The body is a block of its own inside the closure, where it may declare the
	// parameters' names again.
	r.replace(n.X.End(), n.Body.Lbrace+1, ")(func("+strings.Join(params, ", ")+") bool { "+strings.Join(assign, " ")+"{")
}

// innermostFuncLoop gives the range-over-function loop whose body holds the top of the
// stack, within the same function, or nil.
func (r *rewriter) innermostFuncLoop(stack []ast.Node) *funcLoop {
	for i := len(stack) - 1; i >= 0; i-- {
		switch n := stack[i].(type) {
		case *ast.FuncLit, *ast.FuncDecl:
			return nil
		case *ast.RangeStmt:
			if l := r.loops[n]; l != nil && i+1 < len(stack) && stack[i+1] == n.Body {
				return l
			}
		}
	}
	return nil
}

// branchTarget finds the statement a break or continue leaves, on the stack.
func (r *rewriter) branchTarget(b *ast.BranchStmt, stack []ast.Node) (ast.Node, int) {
	for i := len(stack) - 1; i >= 0; i-- {
		switch n := stack[i].(type) {
		case *ast.FuncLit, *ast.FuncDecl:
			return nil, -1
		case *ast.ForStmt, *ast.RangeStmt:
			if b.Label == nil || r.labels[n.(ast.Stmt)] == b.Label.Name {
				return n, i
			}
		case *ast.SwitchStmt, *ast.TypeSwitchStmt, *ast.SelectStmt:
			if b.Tok == token.BREAK && (b.Label == nil || r.labels[n.(ast.Stmt)] == b.Label.Name) {
				return n, i
			}
		}
	}
	return nil, -1
}

// rangeFuncBranch rewrites a break or continue inside the body of a range-over-function
// loop.
func (r *rewriter) rangeFuncBranch(b *ast.BranchStmt, stack []ast.Node) {
	inner := r.innermostFuncLoop(stack)
	if inner == nil {
		return
	}
	if b.Tok == token.GOTO || b.Tok == token.FALLTHROUGH {
		if b.Tok == token.GOTO {
			r.fail(b.Pos(), "goto inside a loop over a function (range over func) is not supported in Go cells")
		}
		return
	}
	target, ti := r.branchTarget(b, stack)
	if target == nil {
		return
	}
	// The loops crossed: every range-over-function loop strictly inside the target.
	var crossed []*funcLoop
	for l := inner; l != nil; l = l.outer {
		if indexOf(stack, l.n) <= ti {
			break
		}
		crossed = append(crossed, l)
	}
	rs, _ := target.(*ast.RangeStmt)
	targetLoop := r.loops[rs]
	own := "return true"
	if b.Tok == token.BREAK {
		own = "return false"
	}
	switch {
	case len(crossed) == 0 && targetLoop == inner:
		// The loop itself: end the closure's call (break) or this iteration (continue).
		r.replace(b.Pos(), b.End(), own)
	case len(crossed) > 0:
		final := r.src(b)
		if targetLoop != nil {
			final = own
		}
		r.replace(b.Pos(), b.End(), r.leave(crossed, final))
	}
}

// leave gives the code that leaves the crossed loops (innermost first) and then performs
// final after the outermost one's call, registering the exits after each call.
func (r *rewriter) leave(crossed []*funcLoop, final string) string {
	action := final
	for i := len(crossed) - 1; i >= 0; i-- {
		code := crossed[i].exit(action)
		action = "{ " + crossed[i].ctl + " = " + fmt.Sprint(code) + "; return false }"
	}
	return action
}

// exit registers code to run after the loop's call and gives its number.
func (l *funcLoop) exit(code string) int {
	if k, ok := l.exitKeys[code]; ok {
		return k
	}
	k := len(l.exits) + 1
	l.exitKeys[code] = k
	l.exits = append(l.exits, fmt.Sprintf("if %s == %d { %s };", l.ctl, k, code))
	return k
}

// rangeFuncReturn rewrites a return inside the body of a range-over-function loop.
func (r *rewriter) rangeFuncReturn(ret *ast.ReturnStmt, stack []ast.Node) {
	inner := r.innermostFuncLoop(stack)
	if inner == nil {
		return
	}
	var crossed []*funcLoop
	for l := inner; l != nil; l = l.outer {
		crossed = append(crossed, l)
	}
	outermost := crossed[len(crossed)-1]
	var sig *types.Signature
	switch fn := outermost.fn.(type) {
	case *ast.FuncDecl:
		if o, ok := r.info.Defs[fn.Name].(*types.Func); ok {
			sig = o.Type().(*types.Signature)
		}
	case *ast.FuncLit:
		sig, _ = r.typeOf(fn).(*types.Signature)
	}
	if sig == nil {
		r.fail(ret.Pos(), "return inside a loop over a function (range over func) at cell level is not supported in Go cells")
		return
	}
	final := "return"
	store := ""
	if sig.Results().Len() > 0 && len(ret.Results) > 0 {
		if outermost.results == nil {
			for i := 0; i < sig.Results().Len(); i++ {
				typ, ok := r.typeText(sig.Results().At(i).Type())
				if !ok {
					r.fail(ret.Pos(), "return of %s from a loop over a function: the type's package is not imported by name", sig.Results().At(i).Type())
					return
				}
				outermost.results = append(outermost.results, r.fresh("R")+" "+typ)
			}
		}
		names := make([]string, len(outermost.results))
		for i, v := range outermost.results {
			names[i] = strings.Fields(v)[0]
		}
		vals := make([]string, len(ret.Results))
		for i, e := range ret.Results {
			vals[i] = r.src(e)
		}
		store = strings.Join(names, ", ") + " = " + strings.Join(vals, ", ") + "; "
		final = "return " + strings.Join(names, ", ")
	}
	code := r.leave(crossed, final)
	r.replace(ret.Pos(), ret.End(), "{ "+store+strings.TrimPrefix(code, "{ "))
}

// finishRangeFuncs closes every range-over-function loop: the end of the closure, the
// exits, and the variables of returned values.
func (r *rewriter) finishRangeFuncs() {
	for _, l := range r.funcLoopOrder {
		if len(l.results) > 0 {
			var decl string
			for _, v := range l.results {
				decl += "var " + v + "; "
			}
			r.edits[l.prefix].text = strings.TrimSuffix(r.edits[l.prefix].text, "(") + decl + "("
		}
		r.replace(l.n.Body.Rbrace, l.n.Body.Rbrace+1, "}; return true }); "+strings.Join(l.exits, " ")+" }")
	}
}

func indexOf(stack []ast.Node, n ast.Node) int {
	for i, s := range stack {
		if s == n {
			return i
		}
	}
	return -1
}
