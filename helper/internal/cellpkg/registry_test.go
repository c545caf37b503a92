package cellpkg

import (
	"reflect"
	"runtime"
	"testing"
)

// TestRegistry_ReusedAddressDoesNotMatch drops registered maps and makes new ones of the same
// size until the memory of an old one is likely reused: a new map must never be shown with the
// columns of a map that Query made earlier.
func TestRegistry_ReusedAddressDoesNotMatch(t *testing.T) {
	const batch = 200
	for round := 0; round < 20; round++ {
		func() {
			for i := 0; i < batch; i++ {
				old := make(map[string]any, 2)
				old["secret"], old["other"] = i, i
				registerColumns(old, []string{"secret", "other"})
			}
		}()
		runtime.GC()
		for i := 0; i < batch; i++ {
			fresh := make(map[string]any, 2)
			fresh["a"], fresh["b"] = i, i
			if cols, ok := registeredColumns(fresh); ok {
				t.Fatalf("round %d: a map Query never made got the columns %v", round, cols)
			}
		}
	}
}

// TestRegistry_KeepsTheLatestMaps shows the registry bounded: the maps of the latest queries
// keep their columns, the oldest beyond the bound fall back to sorted names.
func TestRegistry_KeepsTheLatestMaps(t *testing.T) {
	first := map[string]any{"z": 1, "a": 2}
	registerColumns(first, []string{"z", "a"})
	var latest map[string]any
	for i := 0; i < registryLimit; i++ {
		latest = map[string]any{"y": i, "b": i}
		registerColumns(latest, []string{"y", "b"})
	}
	if cols, ok := registeredColumns(latest); !ok || !reflect.DeepEqual(cols, []string{"y", "b"}) {
		t.Fatalf("latest map: got %v, %v", cols, ok)
	}
	if cols, ok := registeredColumns(first); ok {
		t.Fatalf("the oldest map beyond the bound still has columns %v", cols)
	}
	if got := mapTable([]map[string]any{first}).Columns; !reflect.DeepEqual(got, []string{"a", "z"}) {
		t.Fatalf("an unregistered map shows sorted columns, got %v", got)
	}
}
