// Package protocol holds the messages the helper's subcommands and the application
// exchange as JSON lines over standard input and output: the Go cell worker's (this file),
// the checker and formatter service's (tools.go), the library service's (libs.go), and the
// conversion of decoded JSON values.
package protocol

import (
	"encoding/json"
	"strconv"
)

// Msg is one message in either direction. Absent fields are left out, except Op.
type Msg struct {
	Op      string    `json:"op"`
	ID      string    `json:"id,omitempty"`
	Code    string    `json:"code,omitempty"`
	Entry   *Entry    `json:"entry,omitempty"`
	Error   *Error    `json:"error,omitempty"`
	Req     int64     `json:"req,omitempty"`
	SQL     string    `json:"sql,omitempty"`
	Args    []any     `json:"args,omitempty"`
	Result  *DBResult `json:"result,omitempty"`
	DBError string    `json:"dbError,omitempty"`
}

// Entry is one item of cell output; the worker always sends exactly one display value.
type Entry struct {
	Level string `json:"level"` // "log" for printed text, "display" for Display
	Args  []any  `json:"args"`
}

// Error tells why a cell stopped. Line and column are positions in the cell.
type Error struct {
	Kind    string `json:"kind"` // "compile", "panic", "timeout" or "crash"
	Message string `json:"message"`
	Line    int    `json:"line,omitempty"`
	Column  int    `json:"column,omitempty"`
}

// DBResult is the answer to one database request; all keys are always present.
type DBResult struct {
	Columns      []string `json:"columns"`
	Rows         [][]any  `json:"rows"`
	HasRows      bool     `json:"hasRows"`
	Changes      int64    `json:"changes"`
	LastInsertID int64    `json:"lastInsertId"`
}

// FromJSON converts a value decoded with numbers kept as text: a number becomes an int64
// when its text is a base-10 integer in range, else a float64 when it parses as one, else
// stays text; a list has its elements converted in place; anything else is returned as it
// is (numbers inside objects stay as text).
func FromJSON(v any) any {
	switch x := v.(type) {
	case json.Number:
		if i, err := strconv.ParseInt(string(x), 10, 64); err == nil {
			return i
		}
		if f, err := strconv.ParseFloat(string(x), 64); err == nil {
			return f
		}
		return string(x)
	case []any:
		for i := range x {
			x[i] = FromJSON(x[i])
		}
		return x
	}
	return v
}
