package libs

import (
	"context"
	"fmt"
	"net/http"
	"slices"
	"strings"
	"testing"

	"tovrelkit/helper/internal/protocol"
)

// The CDN answers of these cases: the loopback CDN serves the fixture packages unchanged (bare
// imports, which come back to it as /name), and the modules added here are shaped as esm.sh
// serves them, importing other packages by absolute versioned paths.
func TestBundle_ExternalsRule(t *testing.T) {
	cdn, server := startCDN(t)
	fetcher, err := NewFetcher(server.URL)
	if err != nil {
		t.Fatal(err)
	}
	module := func(body string) http.HandlerFunc {
		return func(w http.ResponseWriter, r *http.Request) { fmt.Fprint(w, body) }
	}
	// The file preact's own entry answer re-exports: the package's root on this CDN.
	preactEntry, err := fetcher.Fetch(context.Background(), server.URL+"/preact@"+preactVersion+"?target=es2022")
	if err != nil {
		t.Fatal(err)
	}
	preactRoot := strings.TrimPrefix(reExportedFile(server.URL, server.URL+"/", string(preactEntry)), server.URL)
	if !strings.HasPrefix(preactRoot, "/preact@"+preactVersion+"/es2022/") {
		t.Fatalf("preact's entry answer re-exports %q", preactRoot)
	}
	stub := func(file string) http.HandlerFunc {
		return module(fmt.Sprintf("/* entry */\nexport * from %q;\n", file))
	}
	// A package that uses preact by its root file, a file of preact that is not its root, a
	// polyfill path without a version, and a chunk of its own.
	cdn.Handle("/widget@1.0.0", stub("/widget@1.0.0/es2022/widget.mjs"))
	cdn.Handle("/widget@1.0.0/es2022/widget.mjs", module(fmt.Sprintf(
		`import { h as ph } from %q; import { inner } from "/preact@%s/es2022/src/util.js"; import "/node/process.mjs"; import { chunk } from "./chunk.mjs";
export const widget = () => [typeof ph, inner, chunk];`, preactRoot, preactVersion)))
	cdn.Handle("/preact@"+preactVersion+"/es2022/src/util.js", module(`export const inner = "inner";`))
	cdn.Handle("/node/process.mjs", module(`globalThis.polyfilled = true;`))
	cdn.Handle("/widget@1.0.0/es2022/chunk.mjs", module(`export const chunk = "chunk";`))
	// A package whose files the CDN serves under a build prefix.
	cdn.Handle("/prefixed@3.0.0", stub("/v135/prefixed@3.0.0/es2022/prefixed.mjs"))
	cdn.Handle("/uses-prefixed@1.0.0", module(`export { p } from "/v135/prefixed@3.0.0/es2022/prefixed.mjs";`))
	// A package with a path inside it that imports the package's root by its absolute path.
	cdn.Handle("/kit@2.1.0", module(`export * from "/kit@2.1.0/es2022/kit.mjs"; export { default } from "/kit@2.1.0/es2022/kit.mjs";`))
	cdn.Handle("/kit@2.1.0/es2022/kit.mjs", module(`export const core = "kit core"; export default 7;`))
	cdn.Handle("/kit@2.1.0/extra", stub("/kit@2.1.0/es2022/extra.mjs"))
	cdn.Handle("/kit@2.1.0/es2022/extra.mjs", module(`import { core } from "/kit@2.1.0/es2022/kit.mjs"; export const extra = core + " extra";`))
	// Bare imports whose entry answers are whole modules, not re-exports of one file.
	cdn.Handle("/uses-odd@1.0.0", module(`export { odd } from "odd-entry"; export { gone } from "gone-entry";`))
	cdn.Handle("/odd-entry", module(`export const odd = "odd";`))
	cdn.Handle("/gone-entry", module(`export const gone = "gone";`))
	// A module whose two imports of one package name lead to two versions of it.
	cdn.Handle("/two-kits@1.0.0", module(`export { core } from "kit"; export { default } from "/kit@2.0.0/es2022/kit.mjs";`))
	cdn.Handle("/kit", func(w http.ResponseWriter, r *http.Request) {
		http.Redirect(w, r, "/kit@2.1.0?"+r.URL.RawQuery, http.StatusFound)
	})
	cdn.Handle("/kit@2.0.0", stub("/kit@2.0.0/es2022/kit.mjs"))
	cdn.Handle("/kit@2.0.0/es2022/kit.mjs", module(`export default "old kit";`))

	cases := []struct {
		name      string
		spec      protocol.LibSpec
		externals []string // the keys in the module's first line
		bundled   []string // texts the module must contain: what was bundled
	}{
		{"a package root keeps its own files", protocol.LibSpec{Name: "preact", Version: preactVersion}, []string{}, nil},
		{"a path inside a package keeps its root external (bare import)",
			protocol.LibSpec{Name: "preact", Version: preactVersion, Subpath: "/hooks"}, []string{"preact@" + preactVersion}, nil},
		{"another package imported by bare name, at the version the CDN serves",
			protocol.LibSpec{Name: "d3-array", Version: d3Version}, []string{"internmap@2.0.3"}, nil},
		{"another package's root by its absolute path; its other files, paths without a version and own chunks are bundled",
			protocol.LibSpec{Name: "widget", Version: "1.0.0"}, []string{"preact@" + preactVersion},
			[]string{`"inner"`, "polyfilled", `"chunk"`}},
		{"another package's root under a build prefix", protocol.LibSpec{Name: "uses-prefixed", Version: "1.0.0"},
			[]string{"prefixed@3.0.0"}, nil},
		{"a path inside a package keeps its root external (absolute path), at the build's version",
			protocol.LibSpec{Name: "kit", Version: "2.1.0", Subpath: "/extra"}, []string{"kit@2.1.0"}, []string{`" extra"`}},
		{"entry answers that are whole modules are bundled",
			protocol.LibSpec{Name: "uses-odd", Version: "1.0.0"}, []string{}, []string{`"odd"`, `"gone"`}},
		{"one package at two versions is bundled at both",
			protocol.LibSpec{Name: "two-kits", Version: "1.0.0"}, []string{}, []string{`"old kit"`, `"kit core"`}},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			built, err := Bundle(context.Background(), server.URL, c.spec, fetcher.Fetch)
			if err != nil {
				t.Fatalf("Bundle: %v", err)
			}
			if got := externalKeys(t, built); !slices.Equal(got, c.externals) {
				t.Errorf("externals %q, want %q", got, c.externals)
			}
			for _, text := range c.bundled {
				if !strings.Contains(string(built), text) {
					t.Errorf("the module lacks %s: %.300s", text, built)
				}
			}
		})
	}
}

func TestExternalsHeader_KeepsTheCommentWhole(t *testing.T) {
	cases := []struct {
		keys []string
		want string
	}{
		{nil, "/* tovrelkit:externals [] */\n"},
		{[]string{"b@1", "a@2/x"}, `/* tovrelkit:externals ["a@2/x","b@1"] */` + "\n"},
		{[]string{"a@1*/alert(1)/*"}, `/* tovrelkit:externals ["a@1*\/alert(1)/*"] */` + "\n"},
	}
	for _, c := range cases {
		if got := externalsHeader(c.keys); got != c.want {
			t.Errorf("externalsHeader(%q) = %q, want %q", c.keys, got, c.want)
		}
	}
}

func TestSplitVersionedPath(t *testing.T) {
	cases := []struct {
		path, name, version, rest string
		ok                        bool
	}{
		{"/preact@10.25.4/es2022/preact.mjs", "preact", "10.25.4", "/es2022/preact.mjs", true},
		{"/@scope/ui@2.0.0/es2022/ui.mjs", "@scope/ui", "2.0.0", "/es2022/ui.mjs", true},
		{"/v135/@scope/ui@2.0.0/es2022/ui.mjs", "@scope/ui", "2.0.0", "/es2022/ui.mjs", true},
		{"/stable/react@18.3.1/es2022/react.mjs", "react", "18.3.1", "/es2022/react.mjs", true},
		{"/pkg@%5E1.0.0", "pkg", "^1.0.0", "", true},
		{"/node/process.mjs", "", "", "", false},
		{"/preact/es2022/preact.mjs", "", "", "", false},
		{"/preact@/x.mjs", "", "", "", false},
		{"/@scope@1/x.mjs", "", "", "", false},
		{"/preact@10.25.4?target=es2022", "", "", "", false},
	}
	for _, c := range cases {
		name, version, rest, ok := splitVersionedPath(c.path)
		if name != c.name || version != c.version || rest != c.rest || ok != c.ok {
			t.Errorf("splitVersionedPath(%q) = %q, %q, %q, %v; want %q, %q, %q, %v",
				c.path, name, version, rest, ok, c.name, c.version, c.rest, c.ok)
		}
	}
}
