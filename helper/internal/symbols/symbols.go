package symbols

import "reflect"

//go:generate go run ../gen/symbolsgen .

// Symbols maps "importpath/packagename" to the package's exported symbols, as the
// interpreter's Use expects.
var Symbols = map[string]map[string]reflect.Value{}
