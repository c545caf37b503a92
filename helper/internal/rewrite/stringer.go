package rewrite

import (
	"go/ast"
	"go/constant"
	"go/types"
)

// The interpreter hands fmt values of the cells' types without their methods, so fmt would
// print a Day with a String method as its number. The arguments that fmt would print
// through String or Error (the verbs v, s, q, x and X; every argument of Print and Println)
// are rewritten to call the method themselves. Other verbs (%d of a Day) keep the value.
// Slices, arrays and maps of such values become the same collections of their texts. What
// cannot be arranged so is refused: a cell type's Format or GoString method, and a cell
// type with such a method printed inside a struct, a map's key or a nested collection.

// printFuncs maps fmt's printing functions to the index of their format (-1: none) and of
// their first printed argument.
var printFuncs = map[string][2]int{
	"Print": {-1, 0}, "Println": {-1, 0}, "Sprint": {-1, 0}, "Sprintln": {-1, 0},
	"Fprint": {-1, 1}, "Fprintln": {-1, 1}, "Append": {-1, 1}, "Appendln": {-1, 1},
	"Printf": {0, 1}, "Sprintf": {0, 1}, "Errorf": {0, 1}, "Fprintf": {1, 2}, "Appendf": {1, 2},
}

func (r *rewriter) printCall(call *ast.CallExpr) {
	sel, ok := ast.Unparen(call.Fun).(*ast.SelectorExpr)
	if !ok || !r.isPackage(sel.X, "fmt") {
		return
	}
	spec, ok := printFuncs[sel.Sel.Name]
	if !ok || call.Ellipsis.IsValid() || len(call.Args) <= spec[1] {
		return
	}
	var verbs []verb
	if spec[0] >= 0 {
		tv := r.info.Types[call.Args[spec[0]]]
		if tv.Value == nil || tv.Value.Kind() != constant.String {
			for _, a := range call.Args[spec[1]:] {
				if r.methodKind(r.typeOf(a)) != "" {
					r.fail(a.Pos(), "a value with a String or Error method printed with a format that is not a constant is not supported in Go cells")
					return
				}
			}
			return
		}
		var indexed bool
		verbs, indexed = parseVerbs(constant.StringVal(tv.Value))
		if indexed {
			for _, a := range call.Args[spec[1]:] {
				if r.methodKind(r.typeOf(a)) != "" {
					r.fail(a.Pos(), "explicit argument indexes in a format, with a value with a String or Error method, are not supported in Go cells")
					return
				}
			}
		}
	}
	for i, a := range call.Args[spec[1]:] {
		v := verb{c: 'v'}
		if spec[0] >= 0 {
			if i >= len(verbs) {
				break
			}
			v = verbs[i]
		}
		r.printArg(a, v)
	}
}

// printArg rewrites one printed argument for its verb.
func (r *rewriter) printArg(a ast.Expr, v verb) {
	t := r.typeOf(a)
	if t == nil {
		return
	}
	if tv := r.info.Types[a]; tv.IsType() || tv.IsBuiltin() {
		return
	}
	if isBasicOrUntyped(t) {
		return
	}
	if m := r.cellMethod(t, "Format"); m {
		r.fail(a.Pos(), "printing %s with fmt: its Format method is not seen by fmt in Go cells", t)
		return
	}
	if v.sharp && v.c == 'v' {
		if r.cellMethod(t, "GoString") {
			r.fail(a.Pos(), "printing %s with %%#v: its GoString method is not seen by fmt in Go cells", t)
		}
		return
	}
	switch v.c {
	case 'w':
		// fmt wraps only what it sees as an error; a cell's error type must reach it as one.
		if _, isIface := t.Underlying().(*types.Interface); !isIface && r.methodKind(t) == "Error" {
			r.insert(a.Pos(), "func(e error) error { return e }(")
			r.close(a.End(), ")")
		}
		return
	case 'v', 's', 'q', 'x', 'X':
	default:
		return
	}
	kind := r.methodKind(t)
	if kind == "" {
		if r.printElements(a, t) {
			return
		}
		if inner := r.containedMethodType(t, map[types.Type]bool{}); inner != nil {
			r.fail(a.Pos(), "printing a %s with fmt: the String or Error method of %s inside it is not seen by fmt in Go cells; print its elements one by one", t, inner)
		}
		return
	}
	if _, isIface := t.Underlying().(*types.Interface); isIface || isPointer(t) {
		typ, ok := r.typeText(t)
		if !ok {
			r.fail(a.Pos(), "printing %s: the type's package is not imported by name", t)
			return
		}
		none := `"<nil>"`
		if isIface {
			none = "nil"
		}
		r.insert(a.Pos(), "func(v "+typ+") any { if v == nil { return "+none+" }; return v."+kind+"() }(")
		r.close(a.End(), ")")
		return
	}
	r.insert(a.Pos(), "(")
	r.close(a.End(), ")."+kind+"()")
}

// methodKind tells which method fmt would print a value of type t through: "Error",
// "String", or "" when none or when the method is not a cell's (compiled types keep
// theirs). For an interface type it tells which method its values are sure to have.
func (r *rewriter) methodKind(t types.Type) string {
	if t == nil {
		return ""
	}
	if iface, ok := t.Underlying().(*types.Interface); ok {
		for _, name := range []string{"Error", "String"} {
			for i := 0; i < iface.NumMethods(); i++ {
				if m := iface.Method(i); m.Name() == name && isStringMethod(m) {
					return name
				}
			}
		}
		return ""
	}
	for _, name := range []string{"Error", "String"} {
		if r.cellMethod(t, name) {
			obj, _, _ := types.LookupFieldOrMethod(t, false, r.pkg, name)
			if fn, ok := obj.(*types.Func); ok && isStringMethod(fn) {
				return name
			}
		}
	}
	return ""
}

// cellMethod tells whether values of t (not addressable, as fmt sees them) have a method
// of that name declared by a cell.
func (r *rewriter) cellMethod(t types.Type, name string) bool {
	if _, ok := t.Underlying().(*types.Interface); ok {
		return false
	}
	obj, _, _ := types.LookupFieldOrMethod(t, false, r.pkg, name)
	fn, ok := obj.(*types.Func)
	return ok && fn.Pkg() != nil && fn.Pkg().Path() == "main"
}

// containedMethodType finds a cell type with a String or Error method among the elements,
// keys and exported fields of t.
func (r *rewriter) containedMethodType(t types.Type, seen map[types.Type]bool) types.Type {
	if seen[t] {
		return nil
	}
	seen[t] = true
	var parts []types.Type
	switch u := t.Underlying().(type) {
	case *types.Slice:
		parts = append(parts, u.Elem())
	case *types.Array:
		parts = append(parts, u.Elem())
	case *types.Map:
		parts = append(parts, u.Key(), u.Elem())
	case *types.Pointer:
		if _, ok := u.Elem().Underlying().(*types.Struct); ok {
			parts = append(parts, u.Elem())
		}
	case *types.Struct:
		for i := 0; i < u.NumFields(); i++ {
			if f := u.Field(i); f.Exported() {
				parts = append(parts, f.Type())
			}
		}
	}
	for _, p := range parts {
		if _, ok := p.Underlying().(*types.Interface); !ok && r.methodKind(p) != "" {
			return p
		}
		if inner := r.containedMethodType(p, seen); inner != nil {
			return inner
		}
	}
	return nil
}

func isStringMethod(fn *types.Func) bool {
	sig, ok := fn.Type().(*types.Signature)
	if !ok || sig.Params().Len() != 0 || sig.Results().Len() != 1 {
		return false
	}
	b, ok := sig.Results().At(0).Type().(*types.Basic)
	return ok && b.Kind() == types.String
}

func isPointer(t types.Type) bool {
	_, ok := t.Underlying().(*types.Pointer)
	return ok
}

func isBasicOrUntyped(t types.Type) bool {
	_, named := t.(*types.Named)
	_, basic := t.(*types.Basic)
	return basic && !named
}

// isPackage tells whether e names the imported package with this path.
func (r *rewriter) isPackage(e ast.Expr, path string) bool {
	id, ok := e.(*ast.Ident)
	if !ok {
		return false
	}
	pn, ok := r.info.Uses[id].(*types.PkgName)
	return ok && pn.Imported().Path() == path
}

// verb is one conversion of a format.
type verb struct {
	c     rune
	sharp bool
}

// parseVerbs gives the verb of each argument a format consumes (a * width or precision
// takes an argument as an int), and whether the format uses explicit argument indexes.
func parseVerbs(format string) ([]verb, bool) {
	var out []verb
	indexed := false
	rs := []rune(format)
	for i := 0; i < len(rs); i++ {
		if rs[i] != '%' {
			continue
		}
		i++
		v := verb{}
	flags:
		for ; i < len(rs); i++ {
			switch rs[i] {
			case '#':
				v.sharp = true
			case '+', '-', ' ', '0':
			default:
				break flags
			}
		}
		for ; i < len(rs); i++ {
			c := rs[i]
			if c == '*' {
				out = append(out, verb{c: 'd'})
				continue
			}
			if c == '[' {
				indexed = true
				continue
			}
			if (c >= '0' && c <= '9') || c == '.' || c == ']' {
				continue
			}
			break
		}
		if i >= len(rs) {
			break
		}
		if rs[i] == '%' {
			continue
		}
		v.c = rs[i]
		out = append(out, v)
	}
	return out, indexed
}

// printElements rewrites a slice, array or map (by its values) whose elements fmt would
// print through String or Error into the same collection of those texts, which fmt prints
// alike. It tells whether it did.
func (r *rewriter) printElements(a ast.Expr, t types.Type) bool {
	var elem, key types.Type
	switch u := t.Underlying().(type) {
	case *types.Slice:
		elem = u.Elem()
	case *types.Array:
		elem = u.Elem()
	case *types.Map:
		elem, key = u.Elem(), u.Key()
		if r.methodKind(key) != "" || r.containedMethodType(key, map[types.Type]bool{}) != nil {
			return false
		}
	default:
		return false
	}
	kind := r.methodKind(elem)
	if kind == "" {
		return false
	}
	typ, ok1 := r.typeText(t)
	text := "x." + kind + "()"
	_, isIface := elem.Underlying().(*types.Interface)
	if isIface || isPointer(elem) {
		text = "func() string { if x == nil { return \"<nil>\" }; return x." + kind + "() }()"
	}
	if key == nil {
		if !ok1 {
			return false
		}
		r.insert(a.Pos(), "func(xs "+typ+") []string { out := make([]string, len(xs)); for i, x := range xs { out[i] = "+text+" }; return out }(")
		r.close(a.End(), ")")
		return true
	}
	keyTyp, ok2 := r.typeText(key)
	if !ok1 || !ok2 {
		return false
	}
	r.insert(a.Pos(), "func(m "+typ+") map["+keyTyp+"]string { if m == nil { return nil }; out := make(map["+keyTyp+"]string, len(m)); for k, x := range m { out[k] = "+text+" }; return out }(")
	r.close(a.End(), ")")
	return true
}
