package rewrite

import (
	"go/ast"
	"go/constant"
	"go/types"
	"strconv"
	"strings"
)

// builtinCall replaces calls of the built-ins the interpreter lacks (min, max, clear) by
// function literals typed as the checker typed the call. A constant min or max becomes
// its value.
func (r *rewriter) builtinCall(call *ast.CallExpr) {
	id, ok := ast.Unparen(call.Fun).(*ast.Ident)
	if !ok {
		return
	}
	b, ok := r.info.Uses[id].(*types.Builtin)
	if !ok {
		return
	}
	switch b.Name() {
	case "min", "max":
		tv := r.info.Types[call]
		if tv.Value != nil {
			r.replace(call.Pos(), call.End(), r.constText(tv))
			return
		}
		typ, ok := r.typeText(tv.Type)
		if !ok {
			r.fail(call.Pos(), "%s of %s: the type's package is not imported by name", b.Name(), tv.Type)
			return
		}
		cmp := "<"
		if b.Name() == "max" {
			cmp = ">"
		}
		// A NaN operand makes the result NaN, as in compiled Go.
		r.replace(call.Fun.Pos(), call.Lparen+1, "func(m "+typ+", xs ..."+typ+") "+typ+
			" { for _, x := range xs { if m != m { break }; if x != x || x "+cmp+" m { m = x } }; return m }(")
	case "clear":
		if len(call.Args) != 1 {
			return
		}
		t := r.typeOf(call.Args[0])
		typ, ok := r.typeText(t)
		if !ok {
			r.fail(call.Pos(), "clear of %s: the type's package is not imported by name", t)
			return
		}
		switch u := t.Underlying().(type) {
		case *types.Map:
			r.replace(call.Fun.Pos(), call.Lparen+1, "func(m "+typ+") { for k := range m { delete(m, k) } }(")
		case *types.Slice:
			elem, ok := r.typeText(u.Elem())
			if !ok {
				r.fail(call.Pos(), "clear of %s: the type's package is not imported by name", t)
				return
			}
			r.replace(call.Fun.Pos(), call.Lparen+1, "func(s "+typ+") { var z "+elem+"; for i := range s { s[i] = z } }(")
		default:
			r.fail(call.Pos(), "clear of a value of type parameter type is not supported in Go cells")
		}
	}
}

// constText writes a constant value as source of its type.
func (r *rewriter) constText(tv types.TypeAndValue) string {
	v := tv.Value
	var text string
	switch v.Kind() {
	case constant.Float:
		f, _ := constant.Float64Val(v)
		text = strconv.FormatFloat(f, 'g', -1, 64)
		if !strings.ContainsAny(text, ".eEn") {
			text += ".0"
		}
	default:
		text = v.ExactString()
	}
	if b, ok := tv.Type.(*types.Basic); ok && b.Info()&types.IsUntyped != 0 {
		return "(" + text + ")"
	}
	if typ, ok := r.typeText(tv.Type); ok {
		return typ + "(" + text + ")"
	}
	return "(" + text + ")"
}
