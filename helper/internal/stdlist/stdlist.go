// Package stdlist names the standard packages a Go cell may import and the functions of
// them that cells are not offered. The interpreter's symbol tables, the export-data archive
// of the type checker and the checker's importer are all made from these lists, so both
// tools see the same packages.
package stdlist

// Allowed holds the import paths of the standard packages a cell may import.
var Allowed = []string{
	"bufio", "bytes", "cmp", "container/heap", "container/list", "container/ring", "context",
	"database/sql", "encoding/base64", "encoding/csv", "encoding/hex", "encoding/json", "errors",
	"fmt", "hash/crc32", "hash/fnv", "html", "html/template", "io", "iter", "maps", "math",
	"math/big", "math/bits", "math/cmplx", "math/rand", "math/rand/v2", "net/url", "path",
	"regexp", "slices", "sort", "strconv", "strings", "sync", "sync/atomic", "text/tabwriter",
	"text/template", "time", "unicode", "unicode/utf16", "unicode/utf8",
}

// Removed holds "path.Name" of package-level functions that the interpreter does not offer:
// opening or registering another database, timers and contexts that call a function after
// the cell returned, and the template functions that read files from the disk.
var Removed = map[string]bool{
	"database/sql.Open":        true,
	"database/sql.OpenDB":      true,
	"database/sql.Register":    true,
	"time.AfterFunc":           true,
	"context.AfterFunc":        true,
	"text/template.ParseFiles": true,
	"text/template.ParseGlob":  true,
	"html/template.ParseFiles": true,
	"html/template.ParseGlob":  true,
}

// IsAllowed tells whether path is one of the allowed import paths.
func IsAllowed(path string) bool {
	for _, p := range Allowed {
		if p == path {
			return true
		}
	}
	return false
}
