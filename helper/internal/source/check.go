package source

import (
	"errors"
	"fmt"
	"go/ast"
	"go/parser"
	"go/scanner"
	"go/token"
	"go/types"
	"sort"
	"strings"

	"tovrelkit/helper/internal/protocol"
	"tovrelkit/helper/internal/stdimport"
)

// Check type-checks every cell run so far as one synthetic program (imports and
// declarations at package level, the statements of all cells in one main function) and
// returns the diagnostics that fall into the last cell, with its own line and column
// numbers, sorted by line. It never fails: a program that cannot be parsed gives at most
// one diagnostic, and only when the error lies in the last cell.
func Check(sources []protocol.Source) []protocol.Diag {
	diags := []protocol.Diag{}
	if len(sources) == 0 {
		return diags
	}
	target := fmt.Sprintf("cell%d.go", len(sources)-1)
	var imports, decls, stmts strings.Builder
	cellNames := map[string]bool{}
	seenImports := map[string]bool{}
	for i, src := range sources {
		file := fmt.Sprintf("cell%d.go", i)
		chunks, _ := SplitCell(src.Code)
		for _, c := range chunks {
			header := fmt.Sprintf("//line %s:%d:1\n", file, c.Line)
			text := strings.TrimLeft(c.Src, "\n")
			switch c.Kind {
			case KindDecl:
				decls.WriteString(header + text + "\n")
			case KindStmt:
				stmts.WriteString(header + text + "\n")
				for _, n := range topLevelNames(text) {
					cellNames[n] = true
				}
			case KindImport:
				addImports(&imports, header, text, file, c.Line, seenImports)
			}
		}
	}
	program := "package main\n" + imports.String() + decls.String() + "func main() {\n" + stmts.String() + "}\n"

	fset := token.NewFileSet()
	f, err := parser.ParseFile(fset, "notebook.go", program, parser.AllErrors)
	if err != nil {
		var list scanner.ErrorList
		if errors.As(err, &list) {
			for _, e := range list {
				if e.Pos.Filename == target {
					return []protocol.Diag{{Line: e.Pos.Line, Column: e.Pos.Column, Message: e.Msg}}
				}
			}
		}
		return diags
	}
	conf := types.Config{
		Importer: stdimport.New(fset),
		Error: func(err error) {
			var te types.Error
			if !errors.As(err, &te) {
				return
			}
			pos := fset.Position(te.Pos)
			if pos.Filename != target || ignorable(te.Msg, cellNames) {
				return
			}
			diags = append(diags, protocol.Diag{Line: pos.Line, Column: pos.Column, Message: importFailure(te.Msg), Soft: te.Soft})
		},
	}
	_, _ = conf.Check("main", fset, []*ast.File{f}, nil)
	sort.SliceStable(diags, func(i, j int) bool { return diags[i].Line < diags[j].Line })
	return diags
}

// importFailure gives the importer's own words for a refused import ("package os is not
// available in TovrelKit") instead of the checker's wrapping of them.
func importFailure(msg string) string {
	if rest, ok := strings.CutPrefix(msg, "could not import "); ok && strings.HasSuffix(rest, ")") {
		if i := strings.Index(rest, " ("); i > 0 {
			return rest[i+2 : len(rest)-1]
		}
	}
	return msg
}

// addImports adds the imported paths of one import chunk to the program, each path
// (with its local name) once per Check, at its own line in the cell. A chunk that does not
// parse alone goes in as written, so the whole-program parse reports the error in place.
func addImports(out *strings.Builder, header, text, file string, line int, seen map[string]bool) {
	fset := token.NewFileSet()
	f, err := parser.ParseFile(fset, "", "package p\n"+text, parser.ImportsOnly)
	if err != nil {
		out.WriteString(header + text + "\n")
		return
	}
	for _, spec := range f.Imports {
		key := spec.Path.Value
		if spec.Name != nil {
			key = spec.Name.Name + " " + key
		}
		if seen[key] {
			continue
		}
		seen[key] = true
		specLine := line + fset.Position(spec.Pos()).Line - 2
		fmt.Fprintf(out, "//line %s:%d:1\nimport %s\n", file, specLine, key)
	}
}

// topLevelNames gives the names declared by the top-level statements of a statement chunk
// (short variable declarations and var/const groups; nested blocks are not looked into).
func topLevelNames(text string) []string {
	f, err := parser.ParseFile(token.NewFileSet(), "", "package p\nfunc _() {\n"+text+"\n}", 0)
	if err != nil || len(f.Decls) == 0 {
		return nil
	}
	fn, ok := f.Decls[0].(*ast.FuncDecl)
	if !ok || fn.Body == nil {
		return nil
	}
	var names []string
	for _, st := range fn.Body.List {
		switch s := st.(type) {
		case *ast.AssignStmt:
			if s.Tok != token.DEFINE {
				continue
			}
			for _, lhs := range s.Lhs {
				if id, ok := lhs.(*ast.Ident); ok {
					names = append(names, id.Name)
				}
			}
		case *ast.DeclStmt:
			gen, ok := s.Decl.(*ast.GenDecl)
			if !ok || (gen.Tok != token.VAR && gen.Tok != token.CONST) {
				continue
			}
			for _, spec := range gen.Specs {
				if vs, ok := spec.(*ast.ValueSpec); ok {
					for _, id := range vs.Names {
						names = append(names, id.Name)
					}
				}
			}
		}
	}
	return names
}

// ignorable tells whether a checker message is an artefact of the synthetic program: top-
// level statement variables of a cell stay visible to later cells and to declarations at
// run time, which the single main function of the check cannot express.
func ignorable(msg string, cellNames map[string]bool) bool {
	if strings.HasPrefix(msg, "no new variables on left side of :=") {
		return true
	}
	for _, prefix := range []string{"declared and not used: ", "undefined: "} {
		if name, ok := strings.CutPrefix(msg, prefix); ok && cellNames[name] {
			return true
		}
	}
	if name, ok := strings.CutSuffix(msg, " redeclared in this block"); ok && cellNames[name] {
		return true
	}
	return false
}
