package rewrite

import (
	"go/ast"
	"go/token"
	"go/types"
	"strings"
)

// The interpreter runs a cell's statements in its package scope, not in a function, and
// types a definition of two variables from one expression (v, ok := x.(T); n, err := f())
// there only in a first pass over the chunk's top level: at the top level it knows the
// types of a call's results but not those of a comma-ok expression (it crashes compiling
// "v, ok := m[k]", "v, ok := x.(T)" or "v, ok := <-c"), and in a block inside a top-level
// statement (a loop's body) it types no such definition at all ("undefined: n"). A type
// switch that binds a variable at the top level crashes it too. Inside a function all of
// these work. The rewrites here bring them into forms the interpreter runs there:
//
//   - at the top level (or in the header of a top-level for loop whose variables a
//     function literal takes), a comma-ok expression becomes the call of a function literal that returns its two values:
//     v, ok := func() (a T, b bool) { a, b = x.(T); return }(); the variables stay
//     the cell's, with their types, for later cells;
//   - in a block inside a top-level statement, the new variables are declared first and
//     then assigned: var n int; var err error; n, err = f(); in the header of an if,
//     switch or for statement, the declarations open a block around the statement;
//   - a top-level type switch that binds a variable is put in a block of its own, which
//     changes nothing else, as a switch declares nothing outside itself;
//   - a select's case that defines variables from a receive receives into variables
//     declared around the select and defines its own from them;
//   - "var v, ok = x.(T)" becomes declarations and an assignment.
//
// Nothing inside a function is touched by these, except by commaOKValue below.

// topLevelDefine rewrites a definition of several variables from one expression outside
// every function of the cell.
func (r *rewriter) topLevelDefine(as *ast.AssignStmt, stack []ast.Node) {
	if as.Tok != token.DEFINE || len(as.Lhs) < 2 || len(as.Rhs) != 1 || len(stack) == 0 || r.cellBody == nil {
		return
	}
	if enclosingFunc(stack) >= 0 || stack[0] != r.cellBody {
		return
	}
	if r.directlyInCell(stack) {
		r.commaOKCall(as)
		return
	}
	switch p := stack[len(stack)-1].(type) {
	case *ast.BlockStmt, *ast.CaseClause:
		r.declareThenAssign(as, nil)
	case *ast.IfStmt, *ast.SwitchStmt, *ast.TypeSwitchStmt:
		if headerInit(p) == as {
			// The declarations go before the statement, in a block that keeps them
			// its own, as its header did.
			r.declareThenAssign(as, outermostLabel(p, stack[:len(stack)-1]))
		}
	case *ast.ForStmt:
		if p.Init != as {
			return
		}
		// The header's variables are declared in a block around the loop, unless a
		// function literal in the loop takes them (each round then has its own, which the
		// loop-variable rewrite makes); a top-level loop's header is typed with the top
		// level then, like a statement there.
		if escapes, _ := r.escapes(p, r.definedVars(as.Lhs)); !escapes {
			r.declareThenAssign(as, outermostLabel(p, stack[:len(stack)-1]))
		} else if r.directlyInCell(stack[:len(stack)-1]) {
			r.commaOKCall(as)
		}
	case *ast.CommClause:
		if p.Comm != as {
			r.declareThenAssign(as, nil)
		} else if len(stack) >= 3 {
			if sel, ok := stack[len(stack)-3].(*ast.SelectStmt); ok {
				r.selectReceive(as, p, outermostLabel(sel, stack[:len(stack)-3]))
			}
		}
	}
}

// selectReceive rewrites a select case that defines variables from a receive: the values
// are received into variables declared in a block around the select and defined from them
// at the start of the case, where the definition has values of its own to type:
// { var a T; var b bool; select { case a, b = <-c: v, ok := a, b; ... } }.
func (r *rewriter) selectReceive(as *ast.AssignStmt, clause *ast.CommClause, around ast.Node) {
	tuple, ok := r.typeOf(as.Rhs[0]).(*types.Tuple)
	if !ok || tuple.Len() != len(as.Lhs) {
		return
	}
	// Every value goes through a variable of its own: the interpreter does not receive
	// into a blank in a select's case.
	var decls, temps, names, values []string
	for i, lhs := range as.Lhs {
		id, ok := lhs.(*ast.Ident)
		if !ok {
			return
		}
		t := tuple.At(i).Type()
		text, ok := r.typeText(t)
		if !ok || !r.writableAt(t, around.Pos()) || mentionsTypeParam(t) {
			return
		}
		temp := r.fresh("Received")
		decls = append(decls, "var "+temp+" "+text+"; ")
		temps = append(temps, temp)
		if id.Name != "_" {
			names = append(names, id.Name)
			values = append(values, temp)
		}
	}
	if len(names) == 0 {
		return
	}
	r.insert(around.Pos(), "{ "+strings.Join(decls, ""))
	r.close(around.End(), " }")
	r.replace(as.Pos(), as.Rhs[0].Pos(), strings.Join(temps, ", ")+" = ")
	r.insert(clause.Colon+1, " "+strings.Join(names, ", ")+" := "+strings.Join(values, ", ")+";")
}

// topLevelValueSpec rewrites "var v, ok = x.(T)" (or a map read or a receive) outside every
// function of the cell into declarations and an assignment: var v T; var ok bool; v, ok =
// x.(T). The interpreter cannot type the two variables of such a declaration there. Only a
// declaration of one line of its own ("var", one list of names and one value) is rewritten.
func (r *rewriter) topLevelValueSpec(spec *ast.ValueSpec, stack []ast.Node) {
	if len(spec.Names) != 2 || len(spec.Values) != 1 || spec.Type != nil || len(stack) == 0 {
		return
	}
	if enclosingFunc(stack) >= 0 {
		// In a function the declaration works, but in a loop its value variable lives in
		// the same place every round and keeps its value when the read fails.
		if _, isRecv := ast.Unparen(spec.Values[0]).(*ast.UnaryExpr); !isRecv && inLoop(stack) {
			r.commaOKExprCall(spec.Values[0])
		}
		return
	}
	decl, ok := stack[len(stack)-1].(*ast.GenDecl)
	if !ok || decl.Lparen.IsValid() || len(decl.Specs) != 1 {
		return
	}
	if !isCommaOKForm(spec.Values[0]) {
		return
	}
	var decls, names []string
	for _, id := range spec.Names {
		obj := r.info.Defs[id]
		if id.Name == "_" || obj == nil {
			names = append(names, id.Name)
			continue
		}
		text, ok := r.typeText(obj.Type())
		if !ok || !r.writableAt(obj.Type(), decl.Pos()) || mentionsTypeParam(obj.Type()) {
			return
		}
		decls = append(decls, "var "+id.Name+" "+text+"; ")
		names = append(names, id.Name)
	}
	r.replace(decl.Pos(), spec.Values[0].Pos(), strings.Join(decls, "")+strings.Join(names, ", ")+" = ")
}

// headerInit is the init statement of an if or switch statement.
func headerInit(n ast.Node) ast.Stmt {
	switch s := n.(type) {
	case *ast.IfStmt:
		return s.Init
	case *ast.SwitchStmt:
		return s.Init
	case *ast.TypeSwitchStmt:
		return s.Init
	}
	return nil
}

// directlyInCell tells whether the node whose ancestors are stack is a statement of the
// cell's top level, labelled or not.
func (r *rewriter) directlyInCell(stack []ast.Node) bool {
	for i := len(stack) - 1; i >= 0; i-- {
		if _, ok := stack[i].(*ast.LabeledStmt); ok {
			continue
		}
		return stack[i] == r.cellBody
	}
	return false
}

// outermostLabel gives the labelled statement around stmt, if any, else stmt: a block put
// around the statement takes its labels in.
func outermostLabel(stmt ast.Node, stack []ast.Node) ast.Node {
	for i := len(stack) - 1; i >= 0; i-- {
		l, ok := stack[i].(*ast.LabeledStmt)
		if !ok {
			break
		}
		stmt = l
	}
	return stmt
}

// commaOKCall turns the comma-ok expression of a two-variable definition into the call of
// a function literal that gives both values. A call is left alone: the interpreter types
// its results at the top level.
func (r *rewriter) commaOKCall(as *ast.AssignStmt) {
	if len(as.Lhs) == 2 {
		r.commaOKExprCall(as.Rhs[0])
	}
}

// isCommaOKForm tells whether e has the form of an expression that can give a second,
// boolean value: an index (a map read), a type assertion or a receive.
func isCommaOKForm(e ast.Expr) bool {
	switch e := ast.Unparen(e).(type) {
	case *ast.IndexExpr, *ast.TypeAssertExpr:
		return true
	case *ast.UnaryExpr:
		return e.Op == token.ARROW
	}
	return false
}

// commaOKExprCall gives a comma-ok expression (of two values) as the call of a function
// literal returning both; other expressions are left alone.
func (r *rewriter) commaOKExprCall(rhs ast.Expr) {
	if !isCommaOKForm(rhs) {
		return
	}
	tuple, ok := r.typeOf(rhs).(*types.Tuple)
	if !ok || tuple.Len() != 2 {
		return
	}
	results := make([]string, 2)
	for i := range results {
		t := tuple.At(i).Type()
		text, ok := r.typeText(t)
		if !ok || !r.writableAt(t, rhs.Pos()) || mentionsTypeParam(t) {
			return
		}
		results[i] = text
	}
	if r.commaOKDone[rhs] {
		return
	}
	if r.commaOKDone == nil {
		r.commaOKDone = map[ast.Expr]bool{}
	}
	r.commaOKDone[rhs] = true
	a, b := r.fresh("Value"), r.fresh("OK")
	// Named results, assigned: the ok value may go to a variable of a named boolean type.
	r.insert(rhs.Pos(), "func() ("+a+" "+results[0]+", "+b+" "+results[1]+") { "+a+", "+b+" = ")
	r.close(rhs.End(), "; return }()")
}

// commaOKValue gives a comma-ok map read or type assertion whose value is kept as the call
// of a function literal where the variable may hold an earlier value: an assignment, a
// definition that reuses a variable, or a definition in a loop. The interpreter writes the value only when the key is found or the
// assertion holds; otherwise the variable kept what it held before (a, ok = m["missing"]
// left a unchanged, as did a definition in a loop's body from the second round on, whose
// variable lives in the same place every round), where Go sets the zero value. The
// literal's own variables are fresh at every call.
func (r *rewriter) commaOKValue(as *ast.AssignStmt, stack []ast.Node) {
	if len(as.Lhs) != 2 || len(as.Rhs) != 1 {
		return
	}
	id, isIdent := as.Lhs[0].(*ast.Ident)
	if isIdent && id.Name == "_" {
		return // the value is not kept
	}
	if as.Tok == token.DEFINE && isIdent && r.info.Defs[id] != nil && !inLoop(stack) {
		return // a new variable, in a place of its own
	}
	switch e := ast.Unparen(as.Rhs[0]).(type) {
	case *ast.TypeAssertExpr:
	case *ast.IndexExpr:
		if t := r.typeOf(e.X); t == nil || !isMap(t) {
			return
		}
	default:
		return
	}
	r.commaOKCall(as)
}

// inLoop tells whether a loop lies between the node whose ancestors are stack and its
// innermost function (or the cell's top level).
func inLoop(stack []ast.Node) bool {
	for i := len(stack) - 1; i >= 0; i-- {
		switch stack[i].(type) {
		case *ast.ForStmt, *ast.RangeStmt:
			return true
		case *ast.FuncLit, *ast.FuncDecl:
			return false
		}
	}
	return false
}

func isMap(t types.Type) bool {
	_, ok := t.Underlying().(*types.Map)
	return ok
}

// declareThenAssign declares the new variables of a definition before it and makes the
// definition an assignment; with a statement given, the declarations open a block around
// that statement. The rewrite is left out when a new variable's type cannot be written
// here.
func (r *rewriter) declareThenAssign(as *ast.AssignStmt, around ast.Node) {
	var decls strings.Builder
	for _, lhs := range as.Lhs {
		id, ok := lhs.(*ast.Ident)
		if !ok {
			return
		}
		obj := r.info.Defs[id]
		if id.Name == "_" || obj == nil {
			continue // assigned, as := does with a variable it does not declare
		}
		text, ok := r.typeText(obj.Type())
		if !ok || !r.writableAt(obj.Type(), as.Pos()) {
			return
		}
		decls.WriteString("var " + id.Name + " " + text + "; ")
	}
	if around != nil {
		r.insert(around.Pos(), "{ "+decls.String())
		r.close(around.End(), " }")
	} else {
		r.insert(as.Pos(), decls.String())
	}
	r.replace(as.TokPos, as.TokPos+token.Pos(len(token.DEFINE.String())), "=")
}

// topLevelTypeSwitch puts a top-level type switch that binds a variable in a block.
func (r *rewriter) topLevelTypeSwitch(ts *ast.TypeSwitchStmt, stack []ast.Node) {
	if _, binds := ts.Assign.(*ast.AssignStmt); !binds || r.cellBody == nil || !r.directlyInCell(stack) {
		return
	}
	// A label stays on the switch, inside the block, for the break statements that name it.
	stmt := outermostLabel(ts, stack)
	r.insert(stmt.Pos(), "{ ")
	r.close(stmt.End(), " }")
}
