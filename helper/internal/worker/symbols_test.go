package worker

import (
	"testing"

	"tovrelkit/helper/internal/stdlist"
)

func TestSandboxSymbols(t *testing.T) {
	syms := SandboxSymbols()
	for _, path := range stdlist.Allowed {
		if _, ok := syms[path+"/"+packageName(path)]; !ok {
			t.Errorf("no symbol table for %s", path)
		}
	}
	if len(syms) != len(stdlist.Allowed) {
		t.Errorf("%d tables for %d allowed packages", len(syms), len(stdlist.Allowed))
	}
	absent := []struct{ key, name string }{
		{"database/sql/sql", "Open"}, {"database/sql/sql", "OpenDB"}, {"database/sql/sql", "Register"},
		{"time/time", "AfterFunc"}, {"context/context", "AfterFunc"},
		{"text/template/template", "ParseFiles"}, {"text/template/template", "ParseGlob"},
		{"html/template/template", "ParseFiles"}, {"html/template/template", "ParseGlob"},
	}
	for _, a := range absent {
		if _, ok := syms[a.key][a.name]; ok {
			t.Errorf("%s.%s is offered", a.key, a.name)
		}
	}
	present := []struct{ key, name string }{
		{"math/rand/v2/rand", "IntN"}, {"database/sql/sql", "DB"}, {"time/time", "Now"},
		{"context/context", "WithCancel"}, {"text/template/template", "New"}, {"fmt/fmt", "Println"},
	}
	for _, p := range present {
		if _, ok := syms[p.key][p.name]; !ok {
			t.Errorf("%s.%s is missing", p.key, p.name)
		}
	}
	for _, m := range []string{"ParseFiles", "ParseGlob"} {
		for _, key := range []string{"text/template/template", "html/template/template"} {
			if _, ok := syms[key]["Template"].Type().MethodByName(m); ok {
				t.Errorf("%s Template offers the method %s", key, m)
			}
		}
	}
}
