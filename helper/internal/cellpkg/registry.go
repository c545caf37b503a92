package cellpkg

import (
	"reflect"
	"sync"
)

// The column registry maps a row map made by Query to the result's columns in query order,
// so that Display shows them in that order.
//
// It is keyed by the map's address, and each entry holds the map itself: while an entry
// exists its map stays alive, so its address cannot be reused by another map, and a lookup
// matches only the very map Query made. The registry keeps the latest registryLimit maps;
// older ones are forgotten (and may then be collected), after which they show their columns
// sorted by name, as any other map does.
const registryLimit = 256

type registryEntry struct {
	row     map[string]any
	columns []string
}

var (
	registryMu sync.Mutex
	registry   = map[uintptr]registryEntry{}
	// registryOrder lists the keys oldest first, for forgetting beyond registryLimit.
	registryOrder []uintptr
)

func registerColumns(row map[string]any, columns []string) {
	key := reflect.ValueOf(row).Pointer()
	registryMu.Lock()
	defer registryMu.Unlock()
	if _, known := registry[key]; !known {
		registryOrder = append(registryOrder, key)
	}
	registry[key] = registryEntry{row: row, columns: append([]string(nil), columns...)}
	for len(registryOrder) > registryLimit {
		delete(registry, registryOrder[0])
		registryOrder = registryOrder[1:]
	}
}

// registeredColumns gives the columns recorded for row, if Query made it.
func registeredColumns(row map[string]any) ([]string, bool) {
	key := reflect.ValueOf(row).Pointer()
	registryMu.Lock()
	defer registryMu.Unlock()
	entry, ok := registry[key]
	if !ok {
		return nil, false
	}
	return entry.columns, true
}
