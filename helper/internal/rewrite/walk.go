package rewrite

import (
	"go/ast"
	"go/types"
)

// run walks the cell's declarations and statements and makes the edits of every rewrite.
func (r *rewriter) run() {
	r.loops = map[*ast.RangeStmt]*funcLoop{}
	for _, d := range r.decls {
		r.walk(d)
	}
	if r.cellBody != nil {
		r.walk(r.cellBody)
	}
	r.finishRangeFuncs()
}

// walk visits every node under root with the stack of its ancestors.
func (r *rewriter) walk(root ast.Node) {
	var stack []ast.Node
	ast.Inspect(root, func(n ast.Node) bool {
		if n == nil {
			stack = stack[:len(stack)-1]
			return true
		}
		if r.failure != nil {
			return false
		}
		r.visit(n, stack)
		stack = append(stack, n)
		return true
	})
}

func (r *rewriter) visit(n ast.Node, stack []ast.Node) {
	switch n := n.(type) {
	case *ast.LabeledStmt:
		r.labels[n.Stmt] = n.Label.Name
	case *ast.RangeStmt:
		switch t := r.typeOf(n.X); {
		case t == nil:
		case isInteger(t):
			r.rangeInt(n)
		case isFunc(t):
			r.rangeFunc(n, stack)
		default:
			r.loopVarRange(n)
		}
	case *ast.ForStmt:
		r.loopVarFor(n)
	case *ast.AssignStmt:
		r.genericResult(n, stack)
		r.topLevelDefine(n, stack)
		r.commaOKValue(n, stack)
	case *ast.TypeSwitchStmt:
		r.topLevelTypeSwitch(n, stack)
	case *ast.ValueSpec:
		r.topLevelValueSpec(n, stack)
	case *ast.CallExpr:
		r.interfaceArgs(n)
		r.builtinCall(n)
		r.genericCall(n)
		r.printCall(n)
		r.errorsAs(n)
		r.panicValue(n, stack)
		r.recoverCall(n, stack)
	case *ast.GoStmt:
		r.goStatement(n)
	case *ast.TypeAssertExpr:
		r.typeAssertion(n, stack)
	case *ast.BranchStmt:
		r.rangeFuncBranch(n, stack)
	case *ast.ReturnStmt:
		r.rangeFuncReturn(n, stack)
	case *ast.DeferStmt:
		if l := r.innermostFuncLoop(stack); l != nil {
			r.fail(n.Pos(), "defer inside a loop over a function (range over func) is not supported in Go cells")
		}
	}
}

func isInteger(t types.Type) bool {
	b, ok := t.Underlying().(*types.Basic)
	return ok && b.Info()&types.IsInteger != 0
}

func isFunc(t types.Type) bool {
	_, ok := t.Underlying().(*types.Signature)
	return ok
}

// enclosingFunc gives the innermost function literal or declaration on the stack and its
// index, or -1.
func enclosingFunc(stack []ast.Node) int {
	for i := len(stack) - 1; i >= 0; i-- {
		switch stack[i].(type) {
		case *ast.FuncLit, *ast.FuncDecl:
			return i
		}
	}
	return -1
}
