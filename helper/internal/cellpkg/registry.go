package cellpkg

import (
	"reflect"
	"sync"
)

// The column registry maps the identity (address) of a row map made by Query to the
// result's columns in query order. Entries live as long as the worker.
var (
	registryMu sync.Mutex
	registry   = map[uintptr][]string{}
)

func registerColumns(row map[string]any, columns []string) {
	key := reflect.ValueOf(row).Pointer()
	registryMu.Lock()
	registry[key] = append([]string(nil), columns...)
	registryMu.Unlock()
}

// registeredColumns gives the columns recorded for row, if Query made it.
func registeredColumns(row map[string]any) ([]string, bool) {
	key := reflect.ValueOf(row).Pointer()
	registryMu.Lock()
	defer registryMu.Unlock()
	cols, ok := registry[key]
	return cols, ok
}
