package worker

import (
	"reflect"
	"strings"

	"tovrelkit/helper/internal/stdlist"
	"tovrelkit/helper/internal/symbols"
	htmltemplate "tovrelkit/helper/internal/templates/html"
	texttemplate "tovrelkit/helper/internal/templates/text"
)

// SandboxSymbols gives the interpreter's tables of the allowed standard packages without
// the removed functions. The template packages' types are replaced by wrappers that do
// not offer the methods reading files (internal/templates).
func SandboxSymbols() map[string]map[string]reflect.Value {
	out := map[string]map[string]reflect.Value{}
	for _, path := range stdlist.Allowed {
		key := path + "/" + packageName(path)
		table, ok := symbols.Symbols[key]
		if !ok {
			continue
		}
		copied := make(map[string]reflect.Value, len(table))
		for name, v := range table {
			if !stdlist.Removed[path+"."+name] {
				copied[name] = v
			}
		}
		out[key] = copied
	}
	for key, added := range runtimeSymbols {
		if table, ok := out[key]; ok {
			for name, v := range added {
				table[name] = v
			}
		}
	}
	for key, wrapped := range templateWrappers {
		if table, ok := out[key]; ok {
			for name, v := range wrapped {
				table[name] = v
			}
		}
	}
	return out
}

// templateWrappers replace the template packages' Template type, and the functions that
// make one, by wrappers without the ParseFiles and ParseGlob methods.
var templateWrappers = map[string]map[string]reflect.Value{
	"text/template/template": {
		"Template": reflect.ValueOf((*texttemplate.Template)(nil)),
		"New":      reflect.ValueOf(texttemplate.New),
		"Must":     reflect.ValueOf(texttemplate.Must),
		"ParseFS":  reflect.ValueOf(texttemplate.ParseFS),
	},
	"html/template/template": {
		"Template": reflect.ValueOf((*htmltemplate.Template)(nil)),
		"New":      reflect.ValueOf(htmltemplate.New),
		"Must":     reflect.ValueOf(htmltemplate.Must),
		"ParseFS":  reflect.ValueOf(htmltemplate.ParseFS),
	},
}

// packageName is the name of an allowed standard package: the last element of its path,
// except for a major-version suffix.
func packageName(path string) string {
	parts := strings.Split(path, "/")
	name := parts[len(parts)-1]
	if len(parts) > 1 && strings.HasPrefix(name, "v") && strings.Trim(name[1:], "0123456789") == "" {
		name = parts[len(parts)-2]
	}
	return name
}
