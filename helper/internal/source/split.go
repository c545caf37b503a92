package source

import (
	"go/token"
	"strings"
)

// Chunk kinds.
const (
	KindImport = "import"
	KindDecl   = "decl"
	KindStmt   = "stmt"
)

// MainName is the name a cell's own main function is given, so that it does not clash with
// anything; the worker calls it after the cell's chunks.
const MainName = "tovrelMain__"

// Chunk is one run of like pieces of a cell.
type Chunk struct {
	Kind string // KindImport, KindDecl or KindStmt
	Src  string // the chunk's text preceded by (Line-1) line feeds
	Line int    // 1-based line of the cell on which the chunk begins
	Off  int    // byte offset in the cell at which the chunk's text begins
}

type item struct {
	off, line int
	kind      string
}

// SplitCell cuts a cell into chunks in source order and tells whether the cell declares a
// main function (whose name is then replaced by MainName). A package clause is blanked.
func SplitCell(code string) ([]Chunk, bool) {
	toks := scan(code)
	work := []byte(code)
	hasMain := false
	var items []item
	walkStarts(toks, func(i int) {
		t := toks[i]
		kind := KindStmt
		switch t.tok {
		case token.CONST, token.TYPE, token.VAR:
			kind = KindDecl
		case token.FUNC:
			if isFuncDecl(toks, i) {
				kind = KindDecl
				if i+1 < len(toks) && toks[i+1].tok == token.IDENT && toks[i+1].lit == "main" {
					hasMain = true
				}
			}
		case token.IMPORT:
			kind = KindImport
		case token.PACKAGE:
			end := t.off + len("package")
			if i+1 < len(toks) && toks[i+1].tok == token.IDENT {
				end = toks[i+1].off + len(toks[i+1].lit)
			}
			for k := t.off; k < end && k < len(work); k++ {
				work[k] = ' '
			}
			return
		}
		items = append(items, item{off: t.off, line: t.line, kind: kind})
	})
	text := string(work)
	var chunks []Chunk
	for start := 0; start < len(items); {
		end := start
		for end < len(items) && items[end].kind == items[start].kind {
			end++
		}
		stop := len(text)
		if end < len(items) {
			stop = items[end].off
		}
		off := items[start].off
		body := text[off:stop]
		kind, line := items[start].kind, items[start].line
		start = end
		if strings.TrimSpace(body) == "" {
			continue
		}
		if kind == KindDecl && hasMain {
			body = renameMain(body)
		}
		chunks = append(chunks, Chunk{Kind: kind, Src: strings.Repeat("\n", line-1) + body, Line: line, Off: off})
	}
	return chunks, hasMain
}

// renameMain replaces the name of the first function declaration named main in text by
// MainName.
func renameMain(text string) string {
	toks := scan(text)
	for i := 0; i+1 < len(toks); i++ {
		if toks[i].tok == token.FUNC && toks[i+1].tok == token.IDENT && toks[i+1].lit == "main" {
			off := toks[i+1].off
			return text[:off] + MainName + text[off+len("main"):]
		}
	}
	return text
}

// splitParts cuts text into parts of like kind for the piece-by-piece formatter. Unlike
// SplitCell it keeps the package clause (as a declaration) and returns plain texts, empty
// ones included.
func splitParts(text string) []string {
	toks := scan(text)
	var starts []int
	prev := ""
	walkStarts(toks, func(i int) {
		kind := KindStmt
		switch toks[i].tok {
		case token.VAR, token.TYPE, token.CONST, token.PACKAGE:
			kind = KindDecl
		case token.FUNC:
			if isFuncDecl(toks, i) {
				kind = KindDecl
			}
		case token.IMPORT:
			kind = KindImport
		}
		if len(starts) == 0 || kind != prev {
			starts = append(starts, toks[i].off)
		}
		prev = kind
	})
	parts := make([]string, 0, len(starts))
	for k, off := range starts {
		end := len(text)
		if k+1 < len(starts) {
			end = starts[k+1]
		}
		parts = append(parts, text[off:end])
	}
	return parts
}
