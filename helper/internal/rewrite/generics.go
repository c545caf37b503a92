package rewrite

import (
	"go/ast"
	"go/token"
	"go/types"
	"strings"
)

// genericCall writes out the type arguments the checker inferred for a call of a generic
// function of the cells, since the interpreter infers some of them wrongly (from a function
// argument's parameters only, for one).
func (r *rewriter) genericCall(call *ast.CallExpr) {
	var id *ast.Ident
	switch f := ast.Unparen(call.Fun).(type) {
	case *ast.Ident:
		id = f
	default:
		return
	}
	inst, ok := r.info.Instances[id]
	if !ok || inst.TypeArgs.Len() == 0 {
		return
	}
	fn, ok := r.info.Uses[id].(*types.Func)
	if !ok || fn.Pkg() == nil || fn.Pkg().Path() != "main" {
		return
	}
	args := make([]string, inst.TypeArgs.Len())
	for i := range args {
		t, ok := r.typeText(inst.TypeArgs.At(i))
		if !ok {
			// The interpreter's own inference is left to try.
			return
		}
		args[i] = t
	}
	r.insert(id.End(), "["+strings.Join(args, ", ")+"]")
}

// genericResult declares the variable that takes the result of a generic call with its
// type, since the interpreter cannot always type x := f(...) itself (a function-typed
// result, or a call whose argument is another generic call):
//
//	x := slices.Values(s)  ->  var x func(yield func(int) bool); x = slices.Values(s)
func (r *rewriter) genericResult(as *ast.AssignStmt, stack []ast.Node) {
	if as.Tok != token.DEFINE || len(as.Lhs) != 1 || len(as.Rhs) != 1 || len(stack) == 0 {
		return
	}
	if _, inBlock := stack[len(stack)-1].(*ast.BlockStmt); !inBlock {
		return
	}
	call, ok := ast.Unparen(as.Rhs[0]).(*ast.CallExpr)
	if !ok || !r.isGenericCallee(call.Fun) {
		return
	}
	id, ok := as.Lhs[0].(*ast.Ident)
	if !ok || id.Name == "_" || r.info.Defs[id] == nil {
		return
	}
	typ, ok := r.typeText(r.info.Defs[id].Type())
	if !ok {
		return
	}
	r.replace(as.Pos(), as.Rhs[0].Pos(), "var "+id.Name+" "+typ+"; "+id.Name+" = ")
}

// isGenericCallee tells whether fun names an instance of a generic function.
func (r *rewriter) isGenericCallee(fun ast.Expr) bool {
	switch f := ast.Unparen(fun).(type) {
	case *ast.Ident:
		_, ok := r.info.Instances[f]
		return ok
	case *ast.SelectorExpr:
		_, ok := r.info.Instances[f.Sel]
		return ok
	case *ast.IndexExpr:
		return r.isGenericCallee(f.X)
	case *ast.IndexListExpr:
		return r.isGenericCallee(f.X)
	}
	return false
}
