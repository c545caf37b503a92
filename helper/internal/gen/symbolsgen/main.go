// Command symbolsgen writes the interpreter's symbol tables of the allowed standard packages
// for the Go toolchain that runs it, into the directory given as its only argument (one
// generated file per package, named zz_<path>.go). The Makefile runs it before building the
// helper, so the tables always match the toolchain that compiles them: generic functions and
// packages new in that toolchain (math/rand/v2, iter, ...) are seen as the type checker sees
// them.
package main

import (
	"bytes"
	"fmt"
	"os"
	"path/filepath"
	"strings"

	"github.com/traefik/yaegi/extract"

	"tovrelkit/helper/internal/stdlist"
)

func main() {
	if len(os.Args) != 2 {
		fmt.Fprintln(os.Stderr, "usage: symbolsgen OUTPUT-DIR")
		os.Exit(2)
	}
	if err := generate(os.Args[1]); err != nil {
		fmt.Fprintln(os.Stderr, "symbolsgen:", err)
		os.Exit(1)
	}
}

func generate(dir string) error {
	old, _ := filepath.Glob(filepath.Join(dir, "zz_*.go"))
	for _, f := range old {
		if err := os.Remove(f); err != nil {
			return err
		}
	}
	ext := extract.Extractor{Dest: "symbols"}
	for _, path := range stdlist.Allowed {
		var buf bytes.Buffer
		if _, err := ext.Extract(path, "", &buf); err != nil {
			return fmt.Errorf("%s: %w", path, err)
		}
		name := "zz_" + strings.NewReplacer("/", "_").Replace(path) + ".go"
		if err := os.WriteFile(filepath.Join(dir, name), buf.Bytes(), 0o644); err != nil {
			return err
		}
	}
	return nil
}
