package rewrite

import (
	"go/ast"
	"go/types"
)

// interfaceArgs passes a value of a cell's type to a variadic interface parameter of a
// library function (errors.Join(..., &NotFound{})) through a function with a parameter of
// that interface type: the interpreter converts it there, while it hands the bare value
// to the library otherwise.
func (r *rewriter) interfaceArgs(call *ast.CallExpr) {
	sig, ok := r.typeOf(call.Fun).(*types.Signature)
	if !ok || !sig.Variadic() || call.Ellipsis.IsValid() || !r.isLibraryFunc(call.Fun) {
		return
	}
	last := sig.Params().Len() - 1
	slice, ok := sig.Params().At(last).Type().(*types.Slice)
	if !ok {
		return
	}
	iface, ok := slice.Elem().Underlying().(*types.Interface)
	if !ok || iface.NumMethods() == 0 {
		return
	}
	typ, ok := r.typeText(slice.Elem())
	if !ok {
		return
	}
	for _, a := range call.Args[min(last, len(call.Args)):] {
		t := r.typeOf(a)
		if t == nil {
			continue
		}
		if _, isIface := t.Underlying().(*types.Interface); isIface || !r.isCellType(t) {
			continue
		}
		r.insert(a.Pos(), "func(v "+typ+") "+typ+" { return v }(")
		r.close(a.End(), ")")
	}
}

// isLibraryFunc tells whether fun names a function of an imported package.
func (r *rewriter) isLibraryFunc(fun ast.Expr) bool {
	sel, ok := ast.Unparen(fun).(*ast.SelectorExpr)
	if !ok {
		return false
	}
	return r.isPackage(sel.X, pkgPathOf(r.info.Uses[sel.Sel]))
}

func pkgPathOf(o types.Object) string {
	if o == nil || o.Pkg() == nil {
		return ""
	}
	return o.Pkg().Path()
}
