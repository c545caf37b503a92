package cellpkg

import (
	"errors"
	"math"
	"reflect"
	"strings"
	"sync"
	"testing"

	"tovrelkit/helper/internal/protocol"
)

// fakeBridge answers every request from a script and records what was sent.
type fakeBridge struct {
	mu       sync.Mutex
	sent     []string
	answer   func(sql string, args []any) (protocol.DBResult, error)
	displays []any
}

func (f *fakeBridge) Query(sql string, args []any) (protocol.DBResult, error) {
	f.mu.Lock()
	f.sent = append(f.sent, sql)
	f.mu.Unlock()
	return f.answer(sql, args)
}

func (f *fakeBridge) SendDisplay(v any) { f.displays = append(f.displays, v) }

func threeColumns(string, []any) (protocol.DBResult, error) {
	return protocol.DBResult{
		Columns: []string{"zeta", "alpha", "mid"},
		Rows:    [][]any{{int64(1), "a", nil}, {int64(2), "b", 2.5}},
		HasRows: true,
	}, nil
}

func TestQueryMapsRowsAndDisplayKeepsQueryOrder(t *testing.T) {
	b := &fakeBridge{answer: threeColumns}
	p := New(b)
	rows, err := p.Query("select zeta, alpha, mid from t where x = ?", 1)
	if err != nil {
		t.Fatal(err)
	}
	want := []map[string]any{{"zeta": int64(1), "alpha": "a", "mid": nil}, {"zeta": int64(2), "alpha": "b", "mid": 2.5}}
	if !reflect.DeepEqual(rows, want) {
		t.Fatalf("rows = %v, want %v", rows, want)
	}
	p.Display(rows)
	table, ok := b.displays[0].(Table)
	if !ok || !reflect.DeepEqual(table.Columns, []string{"zeta", "alpha", "mid"}) {
		t.Fatalf("display = %#v, want a table in query order", b.displays[0])
	}
	if !reflect.DeepEqual(table.Rows[1], []any{int64(2), "b", 2.5}) {
		t.Errorf("row 2 = %v", table.Rows[1])
	}
}

func TestQueryErrorsAndEmptyResults(t *testing.T) {
	b := &fakeBridge{answer: func(sql string, _ []any) (protocol.DBResult, error) {
		if strings.HasPrefix(sql, "bad") {
			return protocol.DBResult{}, errors.New("no such table: x")
		}
		return protocol.DBResult{Columns: []string{"a"}, Changes: 2}, nil
	}}
	p := New(b)
	if rows, err := p.Query("bad"); err == nil || err.Error() != "no such table: x" || rows != nil {
		t.Errorf("Query(bad) = %v, %v; want the engine's message", rows, err)
	}
	rows, err := p.Query("select a from empty")
	if err != nil || len(rows) != 0 {
		t.Errorf("empty Query = %v, %v", rows, err)
	}
	if n, err := p.Exec("update t set a = 1"); n != 2 || err != nil {
		t.Errorf("Exec = %d, %v; want 2", n, err)
	}
	if n, err := p.Exec("bad"); n != 0 || err == nil {
		t.Errorf("Exec(bad) = %d, %v; want 0 and an error", n, err)
	}
}

func TestDBDriver(t *testing.T) {
	b := &fakeBridge{answer: func(sql string, args []any) (protocol.DBResult, error) {
		if strings.HasPrefix(sql, "select") {
			return threeColumns(sql, args)
		}
		if sql == "fail" {
			return protocol.DBResult{}, errors.New("engine says no")
		}
		return protocol.DBResult{Changes: 1, LastInsertID: 7}, nil
	}}
	p := New(b)
	if p.DB() != p.DB() {
		t.Fatal("DB() gives different handles")
	}
	db := p.DB()
	rows, err := db.Query("select zeta, alpha, mid from t")
	if err != nil {
		t.Fatal(err)
	}
	var got [][]any
	for rows.Next() {
		var z int64
		var a string
		var m any
		if err := rows.Scan(&z, &a, &m); err != nil {
			t.Fatal(err)
		}
		got = append(got, []any{z, a, m})
	}
	if want := [][]any{{int64(1), "a", nil}, {int64(2), "b", 2.5}}; !reflect.DeepEqual(got, want) {
		t.Errorf("scanned %v, want %v", got, want)
	}

	tx, err := db.Begin()
	if err != nil {
		t.Fatal(err)
	}
	res, err := tx.Exec("insert into t values (?)", 1)
	if err != nil {
		t.Fatal(err)
	}
	if id, _ := res.LastInsertId(); id != 7 {
		t.Errorf("LastInsertId = %d", id)
	}
	if err := tx.Rollback(); err != nil {
		t.Fatal(err)
	}
	if _, err := db.Exec("fail"); err == nil || err.Error() != "engine says no" {
		t.Errorf("Exec(fail) error = %v", err)
	}
	// A cell's "defer db.Close()" must not leave later cells with a closed handle.
	if err := db.Close(); err != nil {
		t.Fatal(err)
	}
	if _, err := p.DB().Exec("after close"); err != nil {
		t.Errorf("DB() after Close: %v", err)
	}
	b.mu.Lock()
	defer b.mu.Unlock()
	want := []string{"select zeta, alpha, mid from t", "BEGIN", "insert into t values (?)", "ROLLBACK", "fail", "after close"}
	if !reflect.DeepEqual(b.sent, want) {
		t.Errorf("requests = %q, want %q", b.sent, want)
	}
}

type rec struct {
	Name   string
	Score  float64
	hidden int
	Count  uint8
	Tags   []string
}

func TestDisplayValue(t *testing.T) {
	cases := []struct {
		name string
		v    any
		want any
	}{
		{"hand-made maps sort their keys", []map[string]any{{"b": 1, "a": math.NaN()}, {"a": "x"}},
			Table{T: "table", Columns: []string{"a", "b"}, Rows: [][]any{{nil, 1}, {"x", nil}}}},
		{"records show exported fields, NaN as null", []rec{{Name: "n", Score: math.NaN(), hidden: 1, Count: 3, Tags: []string{"t"}}},
			Table{T: "table", Columns: []string{"Name", "Score", "Count", "Tags"}, Rows: [][]any{{"n", nil, uint64(3), "[t]"}}}},
		{"pointers to records, a nil one gives nulls", []*rec{{Name: "p"}, nil},
			Table{T: "table", Columns: []string{"Name", "Score", "Count", "Tags"}, Rows: [][]any{{"p", 0.0, uint64(0), "[]"}, {nil, nil, nil, nil}}}},
		{"empty list", []int{}, JSONValue{T: "json", Text: "[]"}},
		{"number", 42, Prim{T: "prim", V: "42", Kind: "string"}},
		{"nil", nil, Prim{T: "prim", V: "<nil>", Kind: "string"}},
		{"map as json", map[string]int{"b": 2, "a": 1}, JSONValue{T: "json", Text: "{\n  \"a\": 1,\n  \"b\": 2\n}"}},
		{"list of any holding records is json", []any{rec{Name: "z"}}, JSONValue{T: "json", Text: "[\n  {\n    \"Name\": \"z\",\n    \"Score\": 0,\n    \"Count\": 0,\n    \"Tags\": null\n  }\n]"}},
		{"record with NaN falls back to text", rec{Name: "q", Score: math.NaN()}, Prim{T: "prim", V: "{q NaN 0 0 []}", Kind: "string"}},
		{"array as json", [2]bool{true, false}, JSONValue{T: "json", Text: "[\n  true,\n  false\n]"}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			if got := DisplayValue(c.v); !reflect.DeepEqual(got, c.want) {
				t.Errorf("DisplayValue = %#v, want %#v", got, c.want)
			}
		})
	}
}

func TestDisplayLeavesOutRenamedFields(t *testing.T) {
	// Types as the interpreter builds them: unnamed, unexported fields as "X" + name.
	inner := reflect.StructOf([]reflect.StructField{
		{Name: "Xhidden", Type: reflect.TypeOf(0)},
		{Name: "Shown", Type: reflect.TypeOf(""), Tag: `json:"shown"`},
	})
	outer := reflect.StructOf([]reflect.StructField{
		{Name: "ID", Type: reflect.TypeOf(0)},
		{Name: "Xsecret", Type: reflect.TypeOf("")},
		{Name: "Items", Type: reflect.SliceOf(inner)},
		{Name: "Ptr", Type: reflect.PointerTo(inner)},
		{Name: "Xray", Type: reflect.TypeOf(true)},
	})
	v := reflect.New(outer).Elem()
	v.Field(0).SetInt(7)
	v.Field(1).SetString("s")
	item := reflect.New(inner).Elem()
	item.Field(0).SetInt(1)
	item.Field(1).SetString("a")
	v.Field(2).Set(reflect.Append(reflect.MakeSlice(reflect.SliceOf(inner), 0, 1), item))
	v.Field(4).SetBool(true)
	got := DisplayValue(v.Interface())
	want := JSONValue{T: "json", Text: "{\n  \"ID\": 7,\n  \"Items\": [\n    {\n      \"shown\": \"a\"\n    }\n  ],\n  \"Ptr\": null\n}"}
	if !reflect.DeepEqual(got, want) {
		t.Errorf("DisplayValue = %#v, want %#v", got, want)
	}
	// Field names that merely begin with X followed by a capital stay.
	type named struct{ XMLName string }
	if got := DisplayValue(&named{"x"}); !reflect.DeepEqual(got, JSONValue{T: "json", Text: "{\n  \"XMLName\": \"x\"\n}"}) {
		t.Errorf("DisplayValue = %#v", got)
	}
}
