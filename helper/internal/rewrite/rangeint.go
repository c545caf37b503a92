package rewrite

import (
	"go/ast"
	"go/token"
	"go/types"
)

// rangeInt turns a range over an integer into a counted loop over a hidden counter, with a
// fresh iteration variable per iteration (assigning to it in the body does not change the
// count, as in compiled Go):
//
//	for i := range n {  ->  for c, e := T(0), T(n); c < e; c++ { i := c; _ = i;
func (r *rewriter) rangeInt(n *ast.RangeStmt) {
	var t types.Type
	if n.Key != nil && !isBlank(n.Key) {
		t = r.typeOf(n.Key)
	}
	if t == nil {
		t = types.Default(r.typeOf(n.X))
	}
	typ, ok := r.typeText(t)
	if !ok {
		r.fail(n.Pos(), "range over an integer of type %s: the type's package is not imported by name", t)
		return
	}
	c, e := r.fresh("I"), r.fresh("N")
	r.replace(n.For, n.X.Pos(), "for "+c+", "+e+" := "+typ+"(0), "+typ+"(")
	head := "); " + c + " < " + e + "; " + c + "++ {"
	if n.Key != nil && !isBlank(n.Key) {
		key := r.src(n.Key)
		if n.Tok == token.DEFINE {
			head += " " + key + " := " + c + "; _ = " + key + ";"
		} else {
			head += " " + key + " = " + c + ";"
		}
	}
	// The body stays a block of its own, where it may declare the key's name again.
	r.replace(n.X.End(), n.Body.Lbrace+1, head+" {")
	r.close(n.Body.Rbrace, "}")
}

func isBlank(e ast.Expr) bool {
	id, ok := e.(*ast.Ident)
	return ok && id.Name == "_"
}
