package rewrite

import (
	"go/ast"
	"go/token"
	"go/types"
	"sort"
	"strconv"
	"strings"
)

// The interpreter's message for a failed type assertion names every interface "interface {}"
// and a cell's types by their structure ("struct { R float64 }"), where Go names them:
// "interface conversion: main.Shape is main.Circle, not main.Square". A single-valued
// assertion to a concrete type that involves a cell's types is rewritten to fail with Go's
// text: the interface's and the asserted type's names are known here, the dynamic type's is
// found at run time by a type switch over the cell types that can be in the interface (a
// value of another type is named by the worker, Runtime.TypeName). The panic's value is an
// error with that text, as Go's is a run-time error.

// Names of the worker's functions for failed assertions, in Runtime.
const (
	// AssertionError (iface, dynamic, asserted string) error is the panic value of a failed
	// assertion.
	AssertionError = "AssertionError"
	// TypeName (value any) string is Go's name of a value's dynamic type ("nil" for none).
	TypeName = "TypeName"
)

// typeAssertion rewrites a single-valued assertion x.(T) to a concrete T when T or the type
// of x is a cell's.
func (r *rewriter) typeAssertion(a *ast.TypeAssertExpr, stack []ast.Node) {
	if a.Type == nil || commaOK(a, stack) {
		return
	}
	iface, asserted := r.typeOf(a.X), r.typeOf(a.Type)
	if iface == nil || asserted == nil || isInterface(asserted) || isGeneric(asserted) {
		return
	}
	if !r.isCellType(asserted) && !r.isCellType(iface) {
		return
	}
	ifaceName, ok := runtimeInterfaceName(iface)
	if !ok {
		return
	}
	ifaceText, ok1 := r.typeText(iface)
	assertedText, ok2 := r.typeText(asserted)
	if !ok1 || !ok2 || !r.writableAt(iface, a.Pos()) {
		return
	}
	const v, dynamic = "tovrelAsserted__", "tovrelDynamic__"
	var cases strings.Builder
	for _, t := range r.distinctCellTypesIn(iface.Underlying().(*types.Interface), asserted) {
		if types.Identical(t, asserted) {
			continue
		}
		text, ok := r.typeText(t)
		if !ok || !r.writableAt(t, a.Pos()) {
			continue
		}
		cases.WriteString("case " + text + ": " + dynamic + " = " + strconv.Quote(goTypeName(t)) + "; ")
	}
	find := dynamic + " := " + Runtime + "." + TypeName + "(" + v + ")"
	if cases.Len() > 0 {
		find = "var " + dynamic + " string; switch " + v + ".(type) { " + cases.String() +
			"default: " + dynamic + " = " + Runtime + "." + TypeName + "(" + v + ") }"
	}
	r.insert(a.Pos(), "func("+v+" "+ifaceText+") "+assertedText+" { if t, ok := "+v+".("+assertedText+"); ok { return t }; "+
		find+"; panic("+Runtime+"."+AssertionError+"("+strconv.Quote(ifaceName)+", "+dynamic+", "+strconv.Quote(goTypeName(asserted))+")) }(")
	r.replace(a.X.End(), a.End(), ")")
}

// commaOK tells whether the assertion, in parentheses or not, is the one value of a
// two-valued assignment (v, ok := x.(T)).
func commaOK(a *ast.TypeAssertExpr, stack []ast.Node) bool {
	var e ast.Expr = a
	for i := len(stack) - 1; i >= 0; i-- {
		if p, ok := stack[i].(*ast.ParenExpr); ok {
			e = p
			continue
		}
		switch p := stack[i].(type) {
		case *ast.AssignStmt:
			return len(p.Lhs) == 2 && len(p.Rhs) == 1 && p.Rhs[0] == e
		case *ast.ValueSpec:
			return len(p.Names) == 2 && len(p.Values) == 1 && p.Values[0] == e
		}
		return false
	}
	return false
}

// runtimeInterfaceName is an interface type's name as Go's run time writes it in an
// assertion's message: "interface {}" for the empty interface, the qualified name of a named
// one; other literal interfaces are not named here.
func runtimeInterfaceName(t types.Type) (string, bool) {
	if _, named := t.(*types.Named); named {
		return goTypeName(t), true
	}
	if alias, ok := t.(*types.Alias); ok && alias.Obj().Pkg() != nil {
		// An alias such as a cell's "type Any = any" names the type it stands for.
		return runtimeInterfaceName(types.Unalias(t))
	}
	if iface, ok := types.Unalias(t).(*types.Interface); ok && iface.Empty() {
		return "interface {}", true
	}
	return "", false
}

// distinctCellTypesIn gives the cell types of cellTypesIn that a type switch of the
// interpreter tells apart from every other type a value in the interface may have: the
// interpreter gives a cell's type the representation of its underlying type, so a type of a
// basic kind is taken for the plain basic type (and for any other cell type on it), and types
// of one structure for each other. Those are left out; so is any type that shares its
// structure with also (the asserted type), when given.
func (r *rewriter) distinctCellTypesIn(iface *types.Interface, also types.Type) []types.Type {
	all := r.cellTypesIn(iface)
	shape := func(t types.Type) types.Type {
		if p, ok := t.(*types.Pointer); ok {
			return types.NewPointer(p.Elem().Underlying())
		}
		return t.Underlying()
	}
	var out []types.Type
	for i, t := range all {
		if _, basic := t.Underlying().(*types.Basic); basic {
			continue
		}
		if p, ok := t.(*types.Pointer); ok {
			if _, basic := p.Elem().Underlying().(*types.Basic); basic {
				continue
			}
		}
		shared := also != nil && !types.Identical(t, also) && types.Identical(shape(t), shape(also))
		for j, u := range all {
			if i != j && types.Identical(shape(t), shape(u)) {
				shared = true
			}
		}
		if !shared {
			out = append(out, t)
		}
	}
	return out
}

// cellTypesIn gives the package-level types of the cells, and pointers to them, whose values
// an interface of type iface can hold, in the order of their names.
func (r *rewriter) cellTypesIn(iface *types.Interface) []types.Type {
	if r.pkg == nil {
		return nil
	}
	scope := r.pkg.Scope()
	names := scope.Names()
	sort.Strings(names)
	var out []types.Type
	for _, name := range names {
		tn, ok := scope.Lookup(name).(*types.TypeName)
		if !ok || tn.IsAlias() {
			continue
		}
		n, ok := tn.Type().(*types.Named)
		if !ok || n.TypeParams().Len() > 0 || isInterface(n) {
			continue
		}
		for _, t := range []types.Type{n, types.NewPointer(n)} {
			if types.Implements(t, iface) {
				out = append(out, t)
			}
		}
	}
	return out
}

// writableAt tells whether every cell type that the source of t names is visible under its
// name at pos: a local name (a parameter called code, a variable called Circle) hides a type
// of the same name, and code written there must not name it.
func (r *rewriter) writableAt(t types.Type, pos token.Pos) bool {
	scope := r.pkg.Scope().Innermost(pos)
	if scope == nil {
		return false
	}
	seen := map[types.Type]bool{}
	var ok func(t types.Type) bool
	ok = func(t types.Type) bool {
		if seen[t] {
			return true
		}
		seen[t] = true
		switch u := t.(type) {
		case *types.Named:
			obj := u.Obj()
			if obj.Pkg() != nil && obj.Pkg() == r.pkg {
				if _, found := scope.LookupParent(obj.Name(), pos); found != obj {
					return false
				}
			}
			for i := 0; i < u.TypeArgs().Len(); i++ {
				if !ok(u.TypeArgs().At(i)) {
					return false
				}
			}
			return true
		case *types.Alias:
			return ok(types.Unalias(u))
		case *types.Pointer:
			return ok(u.Elem())
		case *types.Slice:
			return ok(u.Elem())
		case *types.Array:
			return ok(u.Elem())
		case *types.Chan:
			return ok(u.Elem())
		case *types.Map:
			return ok(u.Key()) && ok(u.Elem())
		case *types.Signature:
			return ok(u.Params()) && ok(u.Results())
		case *types.Tuple:
			for i := 0; i < u.Len(); i++ {
				if !ok(u.At(i).Type()) {
					return false
				}
			}
			return true
		case *types.Struct:
			for i := 0; i < u.NumFields(); i++ {
				if !ok(u.Field(i).Type()) {
					return false
				}
			}
			return true
		}
		return true
	}
	return ok(t)
}
