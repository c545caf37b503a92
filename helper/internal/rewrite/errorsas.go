package rewrite

import (
	"go/ast"
	"go/types"
)

// ErrorChain is the name under which the worker offers, in package errors, a function that
// lists an error and every error it wraps, depth first (Unwrap() error and Unwrap()
// []error), in the order errors.As visits them.
const ErrorChain = "TovrelChain__"

// errorsAs replaces errors.As into a target of a cell's type, which the library cannot
// check against a type it does not know, by a walk over the error's chain with a type
// assertion of the interpreter's own.
func (r *rewriter) errorsAs(call *ast.CallExpr) {
	sel, ok := ast.Unparen(call.Fun).(*ast.SelectorExpr)
	if !ok || sel.Sel.Name != "As" || !r.isPackage(sel.X, "errors") || len(call.Args) != 2 {
		return
	}
	ptr, ok := r.typeOf(call.Args[1]).Underlying().(*types.Pointer)
	if !ok || !r.isCellType(ptr.Elem()) {
		return
	}
	if _, isPtr := ptr.Elem().Underlying().(*types.Pointer); !isPtr {
		if _, isIface := ptr.Elem().Underlying().(*types.Interface); !isIface {
			// The interpreter cannot assert an error back to a value (non-pointer) type
			// of a cell.
			r.fail(call.Pos(), "errors.As into a %s value is not supported in Go cells; give its Error method a pointer receiver and pass a pointer to a *%s", ptr.Elem(), ptr.Elem())
			return
		}
	}
	typ, ok := r.typeText(ptr.Elem())
	if !ok {
		return
	}
	pkg := sel.X.(*ast.Ident).Name
	r.replace(call.Fun.Pos(), call.Lparen+1, "func(err error, target *"+typ+") bool { for _, e := range "+pkg+"."+ErrorChain+
		"(err) { if v, ok := e.("+typ+"); ok { *target = v; return true } }; return false }(")
}

// isCellType tells whether t is, or points to, a type declared by a cell.
func (r *rewriter) isCellType(t types.Type) bool {
	if p, ok := t.(*types.Pointer); ok {
		t = p.Elem()
	}
	n, ok := t.(*types.Named)
	return ok && n.Obj().Pkg() != nil && n.Obj().Pkg().Path() == "main"
}
