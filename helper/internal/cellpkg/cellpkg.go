// Package cellpkg is the run-time side of the cell package "tovrel" (Query, Exec, DB,
// Display), the database/sql driver through which cells reach the session database, the
// column registry and the display encoding of Go values.
package cellpkg

import (
	"database/sql"
	"reflect"
	"sync"

	"tovrelkit/helper/internal/protocol"
)

// Bridge is what the cell package needs of the worker: one database request per call
// (safe for concurrent use; the error's text is the SQL engine's message) and sending one
// "display" log entry.
type Bridge interface {
	Query(sql string, args []any) (protocol.DBResult, error)
	SendDisplay(value any)
}

// Package is the cell package bound to one worker.
type Package struct {
	bridge Bridge
	dbMu   sync.Mutex // guards db
	db     *sql.DB
}

// New binds the cell package to a worker.
func New(b Bridge) *Package { return &Package{bridge: b} }

// Symbols gives the interpreter's symbol table of the cell package: import path "tovrel",
// package name tovrel.
func (p *Package) Symbols() map[string]map[string]reflect.Value {
	return map[string]map[string]reflect.Value{
		"tovrel/tovrel": {
			"Query":   reflect.ValueOf(p.Query),
			"Exec":    reflect.ValueOf(p.Exec),
			"DB":      reflect.ValueOf(p.DB),
			"Display": reflect.ValueOf(p.Display),
		},
	}
}

// Query runs the SQL against the session database and returns one map per row, from column
// name to value. The first map's columns are recorded in the column registry so that
// Display shows them in query order.
func (p *Package) Query(query string, args ...any) ([]map[string]any, error) {
	res, err := p.bridge.Query(query, args)
	if err != nil {
		return nil, err
	}
	rows := make([]map[string]any, 0, len(res.Rows))
	for _, row := range res.Rows {
		m := make(map[string]any, len(res.Columns))
		for i, col := range res.Columns {
			if i < len(row) {
				m[col] = row[i]
			} else {
				m[col] = nil
			}
		}
		rows = append(rows, m)
	}
	if len(rows) > 0 {
		registerColumns(rows[0], res.Columns)
	}
	return rows, nil
}

// Exec runs the SQL and returns the number of rows it changed.
func (p *Package) Exec(query string, args ...any) (int64, error) {
	res, err := p.bridge.Query(query, args)
	if err != nil {
		return 0, err
	}
	return res.Changes, nil
}

// DB returns the standard database handle on the session database, opened once per worker
// and the same for every call. A cell that closed it (the habit "defer db.Close()") gets a
// new one, so later cells are not left with a closed handle.
func (p *Package) DB() *sql.DB {
	p.dbMu.Lock()
	defer p.dbMu.Unlock()
	if p.db == nil || isClosed(p.db) {
		p.db = sql.OpenDB(connector{p.bridge})
	}
	return p.db
}

// isClosed tells whether db was closed. Ping reaches no database here: connecting is local
// to the worker and the driver has no ping of its own.
func isClosed(db *sql.DB) bool {
	err := db.Ping()
	return err != nil && err.Error() == "sql: database is closed"
}

// Display shows v under the cell.
func (p *Package) Display(v any) { p.bridge.SendDisplay(DisplayValue(v)) }
