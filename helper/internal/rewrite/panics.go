package rewrite

import (
	"go/ast"
	"go/types"
	"strconv"
	"strings"
)

// The interpreter panics with a value of a cell's type stripped of its methods and of its
// name, so the worker, reading the panic after the interpreter gave it up, can neither call
// Error or String nor name the type as Go's "panic: " line does. The rewrite has the cell
// tell the worker the text while the interpreter still knows the value: the argument of
// panic passes through a function literal that hands the value and Go's text for it to the
// worker (Runtime.PanicText), then returns the value unchanged, so what recover() gives the
// cell is what it gave before. The worker uses the text only for a panic whose value equals
// the one noted.

// Runtime is the local name under which every cell reaches the worker's own functions for
// rewritten code; the worker imports it into the interpreter before the first cell.
const Runtime = "tovrelRuntime__"

// Names of the worker's functions in Runtime.
const (
	// PanicText (value any, text string) notes Go's text for a value about to be panicked.
	PanicText = "PanicText"
	// PanicType (value any, typeName string) notes the name of a value's type, which Go's
	// text for a value of a type without Error or String method names.
	PanicType = "PanicType"
	// Go (f func()) runs a goroutine's function; a panic that leaves it ends the program
	// with Go's text for it, as a panic on a goroutine ends a Go program.
	Go = "Go"
	// Recovered (value any) any gives the value recover() returned as the value the cell
	// panicked with: the interpreter hands recover's caller the value wrapped in its own
	// reflection of it, which no type assertion of the cell matches.
	Recovered = "Recovered"
)

// panicValue rewrites the argument of a call of the built-in panic whose value Go prints
// through the cell's own methods or type name.
func (r *rewriter) panicValue(call *ast.CallExpr, stack []ast.Node) {
	id, ok := ast.Unparen(call.Fun).(*ast.Ident)
	if !ok || len(call.Args) != 1 || call.Ellipsis.IsValid() {
		return
	}
	if b, ok := r.info.Uses[id].(*types.Builtin); !ok || b.Name() != "panic" {
		return
	}
	arg := call.Args[0]
	t := r.typeOf(arg)
	if t == nil {
		return
	}
	if tv := r.info.Types[arg]; tv.IsNil() {
		return
	}
	if _, isParam := t.(*types.TypeParam); isParam {
		return
	}
	typ, ok := r.typeText(t)
	if !ok || !r.writableAt(t, arg.Pos()) {
		return
	}
	const v = "tovrelPanicking__"
	var note string
	switch {
	case isInterface(t):
		r.panicInterface(call, stack)
		return
	case r.methodKind(t) != "":
		note = r.runtimeCall(PanicText, v, v+"."+r.methodKind(t)+"()")
		if isPointer(t) {
			// Go would call the method on a nil pointer while printing; the cell must not
			// panic here instead.
			note = "if " + v + " != nil { " + note + " }"
		}
	case r.isCellType(t) && !isGeneric(t):
		note = r.runtimeCall(PanicType, v, `"`+goTypeName(t)+`"`)
	default:
		return
	}
	r.insert(arg.Pos(), "func("+v+" "+typ+") "+typ+" { "+note+"; return "+v+" }(")
	r.close(arg.End(), ")")
}

// panicInterface notes Go's text for the value of an interface that a statement panic(x)
// panics with, when the value is of a cell's type. Only the value's dynamic type tells which
// text; the interpreter cannot hand a value of a cell's type with value methods to a function
// through an interface parameter, nor call its methods through the interface, but a type
// switch over the cell types the interface can hold finds it. The switch goes before the
// statement and reads x a second time, so x must be a variable or a field of one.
func (r *rewriter) panicInterface(call *ast.CallExpr, stack []ast.Node) {
	arg := call.Args[0]
	if !sideEffectFree(ast.Unparen(arg)) || len(stack) < 2 {
		return
	}
	stmt, ok := stack[len(stack)-1].(*ast.ExprStmt)
	if !ok || ast.Unparen(stmt.X) != call {
		return
	}
	switch stack[len(stack)-2].(type) {
	case *ast.BlockStmt, *ast.CaseClause, *ast.CommClause:
	default:
		return
	}
	t := r.typeOf(arg)
	iface, ok := t.Underlying().(*types.Interface)
	if !ok || !r.writableAt(t, arg.Pos()) {
		return
	}
	const v = "tovrelPanicking__"
	var cases strings.Builder
	for _, c := range r.distinctCellTypesIn(iface, nil) {
		text, ok := r.typeText(c)
		if !ok || !r.writableAt(c, arg.Pos()) || isGeneric(c) {
			continue
		}
		var note string
		switch kind := r.methodKind(c); {
		case kind != "" && isPointer(c):
			note = "if " + v + " != nil { " + r.runtimeCall(PanicText, v, v+"."+kind+"()") + " }"
		case kind != "":
			note = r.runtimeCall(PanicText, v, v+"."+kind+"()")
		default:
			note = r.runtimeCall(PanicType, v, `"`+goTypeName(c)+`"`)
		}
		cases.WriteString("case " + text + ": " + note + "; ")
	}
	if cases.Len() == 0 {
		return
	}
	// In a function literal of its own: the interpreter cannot compile a type switch that
	// binds a variable among a cell's top-level statements. The literal's call is assigned:
	// a top-level statement that only calls a function literal, followed by a panic, makes
	// the interpreter run that literal again in later cells.
	r.insert(stmt.Pos(), "_ = func() bool { switch "+v+" := "+r.src(arg)+".(type) { "+cases.String()+"}; return true }(); ")
}

// sideEffectFree tells whether evaluating e twice does what evaluating it once does: a
// variable, or a field of one.
func sideEffectFree(e ast.Expr) bool {
	switch e := e.(type) {
	case *ast.Ident:
		return true
	case *ast.SelectorExpr:
		return sideEffectFree(ast.Unparen(e.X))
	}
	return false
}

// recoverCall unwraps the value of a call of the built-in recover (see Recovered). A
// deferred call of recover itself stays: it recovers nothing.
func (r *rewriter) recoverCall(call *ast.CallExpr, stack []ast.Node) {
	id, ok := ast.Unparen(call.Fun).(*ast.Ident)
	if !ok || len(call.Args) != 0 {
		return
	}
	if b, ok := r.info.Uses[id].(*types.Builtin); !ok || b.Name() != "recover" {
		return
	}
	if len(stack) > 0 {
		if d, ok := stack[len(stack)-1].(*ast.DeferStmt); ok && d.Call == call {
			return
		}
		if g, ok := stack[len(stack)-1].(*ast.GoStmt); ok && g.Call == call {
			return
		}
	}
	r.insert(call.Pos(), Runtime+"."+Recovered+"(")
	r.close(call.End(), ")")
}

// goStatement runs the function of a go statement through Runtime.Go, so that a panic on
// that goroutine reads as Go's. The function and its arguments are still evaluated by the
// go statement, in the goroutine that runs it: they become the arguments of a function
// literal that the go statement starts and that hands the call to Runtime.Go.
func (r *rewriter) goStatement(g *ast.GoStmt) {
	call := g.Call
	sig, ok := r.typeOf(call.Fun).(*types.Signature)
	if !ok || sig.TypeParams().Len() > 0 {
		return
	}
	if id, ok := ast.Unparen(call.Fun).(*ast.Ident); ok {
		if _, isInst := r.info.Instances[id]; isInst {
			return
		}
	}
	if sel, ok := ast.Unparen(call.Fun).(*ast.SelectorExpr); ok {
		if _, isInst := r.info.Instances[sel.Sel]; isInst {
			return
		}
	}
	if tv := r.info.Types[call.Fun]; tv.IsBuiltin() || tv.IsType() {
		return
	}
	funcType, ok := r.typeText(sig)
	if !ok || !r.writableAt(sig, g.Pos()) || mentionsTypeParam(sig) {
		return
	}
	params := []string{"tovrelGo__ " + funcType}
	var args []string
	n := sig.Params().Len()
	for i := range call.Args {
		var pt types.Type
		switch {
		case sig.Variadic() && i >= n-1 && call.Ellipsis.IsValid():
			pt = sig.Params().At(n - 1).Type()
		case sig.Variadic() && i >= n-1:
			pt = sig.Params().At(n - 1).Type().(*types.Slice).Elem()
		default:
			pt = sig.Params().At(i).Type()
		}
		text, ok := r.typeText(pt)
		if !ok {
			return
		}
		name := "tovrelArg" + strconv.Itoa(i) + "__"
		if call.Ellipsis.IsValid() && i == len(call.Args)-1 {
			params = append(params, name+" "+text)
			args = append(args, name+"...")
			continue
		}
		params = append(params, name+" "+text)
		args = append(args, name)
	}
	wrapper := "func(" + strings.Join(params, ", ") + ") { " + Runtime + "." + Go + "(func() { tovrelGo__(" + strings.Join(args, ", ") + ") }) }("
	r.insert(call.Fun.Pos(), wrapper)
	if len(call.Args) == 0 {
		r.replace(call.Lparen, call.Rparen, "")
		return
	}
	r.replace(call.Lparen, call.Lparen+1, ", ")
	if call.Ellipsis.IsValid() {
		r.replace(call.Ellipsis, call.Ellipsis+3, "")
	}
}

// runtimeCall writes a call of one of the worker's functions.
func (r *rewriter) runtimeCall(name string, args ...string) string {
	return Runtime + "." + name + "(" + strings.Join(args, ", ") + ")"
}

// goTypeName is a cell type's name as Go's run time writes it: "main.code", "*main.Box".
func goTypeName(t types.Type) string {
	return types.TypeString(t, func(p *types.Package) string { return p.Name() })
}

func isInterface(t types.Type) bool {
	_, ok := t.Underlying().(*types.Interface)
	return ok
}

// isGeneric tells whether t is, or points to, an instance of a generic type.
func isGeneric(t types.Type) bool {
	if p, ok := t.(*types.Pointer); ok {
		t = p.Elem()
	}
	n, ok := t.(*types.Named)
	return ok && n.TypeArgs().Len() > 0
}

// mentionsTypeParam tells whether a type names a type parameter, which the interpreter's
// generics may not carry into a function literal.
func mentionsTypeParam(t types.Type) bool {
	switch u := t.(type) {
	case *types.TypeParam:
		return true
	case *types.Pointer:
		return mentionsTypeParam(u.Elem())
	case *types.Slice:
		return mentionsTypeParam(u.Elem())
	case *types.Array:
		return mentionsTypeParam(u.Elem())
	case *types.Chan:
		return mentionsTypeParam(u.Elem())
	case *types.Map:
		return mentionsTypeParam(u.Key()) || mentionsTypeParam(u.Elem())
	case *types.Signature:
		return mentionsTypeParam(u.Params()) || mentionsTypeParam(u.Results())
	case *types.Tuple:
		for i := 0; i < u.Len(); i++ {
			if mentionsTypeParam(u.At(i).Type()) {
				return true
			}
		}
	case *types.Named:
		for i := 0; i < u.TypeArgs().Len(); i++ {
			if mentionsTypeParam(u.TypeArgs().At(i)) {
				return true
			}
		}
	}
	return false
}
