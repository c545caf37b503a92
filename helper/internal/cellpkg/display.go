package cellpkg

import (
	"encoding/json"
	"fmt"
	"math"
	"reflect"
	"sort"
	"unicode"
	"unicode/utf8"
)

// Display values, as the front end shows them.

// Prim is a value shown as a short text.
type Prim struct {
	T    string `json:"t"` // "prim"
	V    string `json:"v"`
	Kind string `json:"kind"`
}

// JSONValue is a value shown as indented JSON.
type JSONValue struct {
	T    string `json:"t"` // "json"
	Text string `json:"text"`
}

// Table is a value shown as a table; every cell is a JSON scalar.
type Table struct {
	T       string   `json:"t"` // "table"
	Columns []string `json:"columns"`
	Rows    [][]any  `json:"rows"`
}

// PrimText is the display value of printed text.
func PrimText(s string) Prim { return Prim{T: "prim", V: s, Kind: "string"} }

// DisplayValue encodes v for Display, by the first rule that applies: a non-empty list of
// maps from string to any is a table; a non-empty list whose first element (through
// pointers) is a struct is a table of its exported fields; an array, map, pointer, list or
// struct is indented JSON when the JSON encoder accepts it; anything else is its %v text.
func DisplayValue(v any) any {
	if maps, ok := v.([]map[string]any); ok && len(maps) > 0 {
		return mapTable(maps)
	}
	rv := reflect.ValueOf(v)
	if rv.Kind() == reflect.Slice && rv.Len() > 0 {
		if t, ok := structTable(rv); ok {
			return t
		}
	}
	switch rv.Kind() {
	case reflect.Array, reflect.Map, reflect.Pointer, reflect.Slice, reflect.Struct:
		if text, err := json.MarshalIndent(withoutRenamedFields(rv).Interface(), "", "  "); err == nil {
			return JSONValue{T: "json", Text: string(text)}
		}
	}
	return PrimText(fmt.Sprintf("%v", v))
}

func mapTable(maps []map[string]any) Table {
	cols, ok := registeredColumns(maps[0])
	if !ok {
		for k := range maps[0] {
			cols = append(cols, k)
		}
		sort.Strings(cols)
	}
	rows := make([][]any, 0, len(maps))
	for _, m := range maps {
		row := make([]any, len(cols))
		for i, c := range cols {
			val := m[c]
			if f, isFloat := val.(float64); isFloat && (math.IsNaN(f) || math.IsInf(f, 0)) {
				val = nil
			}
			row[i] = val
		}
		rows = append(rows, row)
	}
	return Table{T: "table", Columns: cols, Rows: rows}
}

// deref follows pointers while they are not nil.
func deref(v reflect.Value) reflect.Value {
	for v.Kind() == reflect.Pointer && !v.IsNil() {
		v = v.Elem()
	}
	return v
}

func structTable(list reflect.Value) (Table, bool) {
	first := deref(list.Index(0))
	if first.Kind() != reflect.Struct {
		return Table{}, false
	}
	typ := first.Type()
	var fields []int
	var cols []string
	for i := 0; i < typ.NumField(); i++ {
		if f := typ.Field(i); f.IsExported() && !interpreterRenamed(typ, f) {
			fields = append(fields, i)
			cols = append(cols, typ.Field(i).Name)
		}
	}
	rows := make([][]any, 0, list.Len())
	for i := 0; i < list.Len(); i++ {
		elem := deref(list.Index(i))
		row := make([]any, len(fields))
		// A nil pointer among the elements, or an element of another type, gives a row of
		// nulls.
		if elem.Kind() == reflect.Struct && elem.Type() == typ {
			for j, f := range fields {
				row[j] = cellValue(elem.Field(f))
			}
		}
		rows = append(rows, row)
	}
	return Table{T: "table", Columns: cols, Rows: rows}, true
}

// interpreterRenamed tells whether field is an unexported field of a struct type the cell
// interpreter made: the interpreter builds such types unnamed, with each unexported field
// exported as "X" + its name (the only way reflection can build them).
func interpreterRenamed(typ reflect.Type, field reflect.StructField) bool {
	if typ.Name() != "" || len(field.Name) < 2 || field.Name[0] != 'X' {
		return false
	}
	r, _ := utf8.DecodeRuneInString(field.Name[1:])
	return !unicode.IsUpper(r)
}

// cellValue converts one struct field to a JSON scalar.
func cellValue(f reflect.Value) any {
	switch f.Kind() {
	case reflect.Bool:
		return f.Bool()
	case reflect.Int, reflect.Int8, reflect.Int16, reflect.Int32, reflect.Int64:
		return f.Int()
	case reflect.Uint, reflect.Uint8, reflect.Uint16, reflect.Uint32, reflect.Uint64:
		return f.Uint()
	case reflect.Float32, reflect.Float64:
		x := f.Float()
		if math.IsNaN(x) || math.IsInf(x, 0) {
			return nil
		}
		return x
	case reflect.String:
		return f.String()
	}
	if f.CanInterface() {
		return fmt.Sprintf("%v", f.Interface())
	}
	return fmt.Sprintf("%v", f)
}
