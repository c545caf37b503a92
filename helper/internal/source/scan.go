// Package source holds the text operations on Go cell source: cutting a cell into chunks for
// the interpreter, checking all cells of a session as one synthetic program, and formatting.
// None of them keeps state between calls.
package source

import (
	"go/scanner"
	"go/token"
)

// tok is one scanned token.
type tok struct {
	off  int         // byte offset from the start of the text
	line int         // 1-based line
	tok  token.Token // token kind
	lit  string      // literal text as scanned
}

// scan returns the tokens of text in source order. Comments are skipped; automatic and
// written semicolons both come back as semicolon tokens. No error handler is installed, so
// illegal characters become tokens and scanning always reaches the end.
func scan(text string) []tok {
	fset := token.NewFileSet()
	file := fset.AddFile("cell.go", 1, len(text))
	var s scanner.Scanner
	s.Init(file, []byte(text), nil, 0)
	var toks []tok
	for {
		pos, kind, lit := s.Scan()
		if kind == token.EOF {
			return toks
		}
		toks = append(toks, tok{off: file.Offset(pos), line: file.Line(pos), tok: kind, lit: lit})
	}
}

// isFuncDecl tells whether the func keyword at toks[i] begins a function or method
// declaration (rather than a function literal).
func isFuncDecl(toks []tok, i int) bool {
	if i+1 >= len(toks) {
		return false
	}
	next := toks[i+1].tok
	if next == token.IDENT {
		return true
	}
	if next != token.LPAREN {
		return false
	}
	depth := 0
	for j := i + 1; j < len(toks); j++ {
		switch toks[j].tok {
		case token.LPAREN:
			depth++
		case token.RPAREN:
			if depth == 1 {
				if j+2 >= len(toks) {
					return false
				}
				after := toks[j+2].tok
				return toks[j+1].tok == token.IDENT && (after == token.LPAREN || after == token.LBRACK)
			}
			depth--
		}
	}
	return false
}

// walkStarts calls visit with the index of the first token of every top-level statement
// or declaration of toks: a semicolon at depth 0 starts a new one; brackets of any kind
// nest.
func walkStarts(toks []tok, visit func(i int)) {
	depth := 0
	atStart := true
	for i, t := range toks {
		if t.tok == token.SEMICOLON && depth == 0 {
			atStart = true
			continue
		}
		if depth == 0 && atStart {
			visit(i)
			atStart = false
		}
		switch t.tok {
		case token.LPAREN, token.LBRACK, token.LBRACE:
			depth++
		case token.RPAREN, token.RBRACK, token.RBRACE:
			if depth > 0 {
				depth--
			}
		}
	}
}
