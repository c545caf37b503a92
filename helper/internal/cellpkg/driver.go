package cellpkg

import (
	"context"
	"database/sql/driver"
	"io"

	"tovrelkit/helper/internal/protocol"
)

// The database/sql driver: every operation that reaches the session database is one
// database request of the worker, answered whole (there is no cursor on the parent side).
// All connections are handles on the same worker, so they all reach the same session
// connection; a transaction begun by one covers every statement until it ends.

type connector struct{ b Bridge }

func (c connector) Connect(context.Context) (driver.Conn, error) { return conn{c.b}, nil }
func (c connector) Driver() driver.Driver                        { return sqlDriver{c.b} }

type sqlDriver struct{ b Bridge }

func (d sqlDriver) Open(string) (driver.Conn, error) { return conn{d.b}, nil }

type conn struct{ b Bridge }

func (c conn) Prepare(query string) (driver.Stmt, error) { return stmt{c.b, query}, nil }
func (c conn) Close() error                              { return nil }
func (c conn) Begin() (driver.Tx, error) {
	if _, err := c.b.Query("BEGIN", nil); err != nil {
		return nil, err
	}
	return tx{c.b}, nil
}

type tx struct{ b Bridge }

func (t tx) Commit() error {
	_, err := t.b.Query("COMMIT", nil)
	return err
}

func (t tx) Rollback() error {
	_, err := t.b.Query("ROLLBACK", nil)
	return err
}

type stmt struct {
	b     Bridge
	query string
}

func (s stmt) Close() error  { return nil }
func (s stmt) NumInput() int { return -1 }

func (s stmt) Exec(args []driver.Value) (driver.Result, error) {
	res, err := s.b.Query(s.query, values(args))
	if err != nil {
		return nil, err
	}
	return result{res}, nil
}

func (s stmt) Query(args []driver.Value) (driver.Rows, error) {
	res, err := s.b.Query(s.query, values(args))
	if err != nil {
		return nil, err
	}
	return &rows{res: res}, nil
}

func values(args []driver.Value) []any {
	out := make([]any, len(args))
	for i, a := range args {
		out[i] = a
	}
	return out
}

type result struct{ res protocol.DBResult }

func (r result) LastInsertId() (int64, error) { return r.res.LastInsertID, nil }
func (r result) RowsAffected() (int64, error) { return r.res.Changes, nil }

type rows struct {
	res  protocol.DBResult
	next int
}

func (r *rows) Columns() []string { return r.res.Columns }
func (r *rows) Close() error      { return nil }

func (r *rows) Next(dest []driver.Value) error {
	if r.next >= len(r.res.Rows) {
		return io.EOF
	}
	row := r.res.Rows[r.next]
	r.next++
	for i := range dest {
		if i < len(row) {
			dest[i] = row[i]
		} else {
			dest[i] = nil
		}
	}
	return nil
}
