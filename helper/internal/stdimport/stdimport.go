package stdimport

import (
	"archive/zip"
	"bytes"
	_ "embed"
	"errors"
	"fmt"
	"go/importer"
	"go/token"
	"go/types"
	"io"
	"sync"

	"tovrelkit/helper/internal/stdlist"
)

// exportData is the archive made by internal/gen/exportgen for the building toolchain:
// one entry per import path holding the compiler's export data of that package.
//
//go:embed exportdata.zip
var exportData []byte

var (
	archiveOnce sync.Once
	archive     *zip.Reader
	entriesMu   sync.Mutex
	entries     = map[string][]byte{} // decompressed entries, kept for later checks
)

func openArchive() *zip.Reader {
	archiveOnce.Do(func() {
		r, err := zip.NewReader(bytes.NewReader(exportData), int64(len(exportData)))
		if err == nil {
			archive = r
		}
	})
	return archive
}

// entry returns the export data of path, reading it from the archive once per process.
func entry(path string) ([]byte, error) {
	entriesMu.Lock()
	defer entriesMu.Unlock()
	if data, ok := entries[path]; ok {
		return data, nil
	}
	ar := openArchive()
	if ar == nil {
		return nil, errors.New("no export data")
	}
	f, err := ar.Open(path)
	if err != nil {
		return nil, fmt.Errorf("no export data for %s", path)
	}
	defer f.Close()
	data, err := io.ReadAll(f)
	if err != nil {
		return nil, err
	}
	entries[path] = data
	return data, nil
}

// Importer answers the imports of the type checker. Reading export data costs some ten
// milliseconds per check for a few packages, so the packages read are kept for the life of
// the process and shared by every Importer: imported packages are complete and are only
// read by the checker, so sharing them between checks (also concurrent ones) is safe.
type Importer struct{}

var (
	sharedMu     sync.Mutex // guards sharedStd (the compiler importer is not safe for concurrent use) and sharedTovrel
	sharedFset   = token.NewFileSet()
	sharedStd    types.Importer
	sharedTovrel *types.Package
)

// New gives an importer; fset is the checker's file set (imported packages keep their
// positions in a file set of their own).
func New(fset *token.FileSet) *Importer { return &Importer{} }

func stdImporter() types.Importer {
	if sharedStd == nil {
		lookup := func(path string) (io.ReadCloser, error) {
			data, err := entry(path)
			if err != nil {
				return nil, err
			}
			return io.NopCloser(bytes.NewReader(data)), nil
		}
		sharedStd = importer.ForCompiler(sharedFset, "gc", lookup)
	}
	return sharedStd
}

// Import implements types.Importer.
func (im *Importer) Import(path string) (*types.Package, error) {
	switch {
	case path == "tovrel":
		sharedMu.Lock()
		defer sharedMu.Unlock()
		if sharedTovrel == nil {
			pkg, err := cellPackage()
			if err != nil {
				return nil, err
			}
			sharedTovrel = pkg
		}
		return sharedTovrel, nil
	case stdlist.IsAllowed(path):
		sharedMu.Lock()
		defer sharedMu.Unlock()
		return stdImporter().Import(path)
	}
	return nil, fmt.Errorf("package %s is not available in TovrelKit", path)
}

// cellPackage builds the cell package as the type checker sees it: Query, Exec, DB and
// Display, with DB's type taken from database/sql. The caller holds sharedMu.
func cellPackage() (*types.Package, error) {
	sqlPkg, err := stdImporter().Import("database/sql")
	if err != nil {
		return nil, err
	}
	dbType := sqlPkg.Scope().Lookup("DB")
	if dbType == nil {
		return nil, errors.New("database/sql has no DB type")
	}
	pkg := types.NewPackage("tovrel", "tovrel")
	anyType := types.Universe.Lookup("any").Type()
	errType := types.Universe.Lookup("error").Type()
	str := types.Typ[types.String]
	variadic := func() *types.Tuple {
		return types.NewTuple(
			types.NewParam(token.NoPos, pkg, "query", str),
			types.NewParam(token.NoPos, pkg, "args", types.NewSlice(anyType)))
	}
	results := func(vars ...*types.Var) *types.Tuple { return types.NewTuple(vars...) }
	result := func(t types.Type) *types.Var { return types.NewParam(token.NoPos, pkg, "", t) }
	rows := types.NewSlice(types.NewMap(str, anyType))

	funcs := []*types.Func{
		types.NewFunc(token.NoPos, pkg, "Query",
			types.NewSignatureType(nil, nil, nil, variadic(), results(result(rows), result(errType)), true)),
		types.NewFunc(token.NoPos, pkg, "Exec",
			types.NewSignatureType(nil, nil, nil, variadic(), results(result(types.Typ[types.Int64]), result(errType)), true)),
		types.NewFunc(token.NoPos, pkg, "DB",
			types.NewSignatureType(nil, nil, nil, nil, results(result(types.NewPointer(dbType.Type()))), false)),
		types.NewFunc(token.NoPos, pkg, "Display",
			types.NewSignatureType(nil, nil, nil, types.NewTuple(types.NewParam(token.NoPos, pkg, "v", anyType)), nil, false)),
	}
	for _, f := range funcs {
		pkg.Scope().Insert(f)
	}
	pkg.MarkComplete()
	return pkg, nil
}
