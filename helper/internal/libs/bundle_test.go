package libs

import (
	"context"
	"fmt"
	"net/http"
	"net/http/httptest"
	"slices"
	"sort"
	"strings"
	"sync/atomic"
	"testing"

	"github.com/evanw/esbuild/pkg/api"

	"tovrelkit/helper/internal/protocol"
)

// renderWithHooks renders a component that keeps state with useState into a small stand-in of
// the DOM, with render from "preact" and the hooks from "preact/hooks", then sets the state and
// renders again. With a private copy of preact inside the hooks module, the hooks never learn
// which component renders and useState fails.
const renderWithHooks = `
const { h, render } = await import('preact');
class Node {
  constructor(name, text) { this.nodeName = name; this.localName = name.toLowerCase(); this.nodeType = text === undefined ? 1 : 3; this.data = text; this.childNodes = []; this.parentNode = null; this.style = {}; this.attributes = {}; }
  get firstChild() { return this.childNodes[0] ?? null; }
  get nextSibling() { const s = this.parentNode?.childNodes; return s ? s[s.indexOf(this) + 1] ?? null : null; }
  insertBefore(node, before) { node.parentNode?.removeChild(node); const i = before ? this.childNodes.indexOf(before) : -1; this.childNodes.splice(i < 0 ? this.childNodes.length : i, 0, node); node.parentNode = this; return node; }
  appendChild(node) { return this.insertBefore(node, null); }
  removeChild(node) { this.childNodes.splice(this.childNodes.indexOf(node), 1); node.parentNode = null; return node; }
  remove() { this.parentNode?.removeChild(this); }
  setAttribute(name, value) { this.attributes[name] = String(value); }
  removeAttribute(name) { delete this.attributes[name]; }
  addEventListener() {}
  removeEventListener() {}
  get textContent() { return this.nodeType === 3 ? this.data : this.childNodes.map((c) => c.textContent).join(''); }
}
globalThis.document = { createElement: (n) => new Node(n.toUpperCase()), createElementNS: (_, n) => new Node(n.toUpperCase()), createTextNode: (t) => new Node('#text', String(t)) };
let setCount;
function Counter() { const [count, set] = m.useState(1); setCount = set; return h('p', null, 'count ', count); }
const root = new Node('DIV');
render(h(Counter), root);
setCount(2);
await new Promise((resolve) => setTimeout(resolve, 20));
console.log(root.textContent);
`

func TestBundle_RealPackagesRunInNode(t *testing.T) {
	_, server := startCDN(t)
	fetcher, err := NewFetcher(server.URL)
	if err != nil {
		t.Fatal(err)
	}
	cases := []struct {
		name      string
		spec      protocol.LibSpec
		externals []string // keys named in the module's first line
		script    string
		want      string
	}{
		{"lodash-es: hundreds of relative modules", protocol.LibSpec{Name: "lodash-es", Version: lodashVersion}, []string{},
			"console.log(JSON.stringify(m.chunk([1, 2, 3, 4, 5], 2)), typeof m.default.debounce)",
			"[[1,2],[3,4],[5]] function"},
		{"preact", protocol.LibSpec{Name: "preact", Version: preactVersion}, []string{},
			"const v = m.h('p', {id: 'x'}, 'hi'); console.log(v.type, v.props.id, v.props.children)",
			"p x hi"},
		// preact/hooks imports the bare name "preact": its own package's root stays external, so
		// the hooks and the renderer share one preact.
		{"preact/hooks with render from preact", protocol.LibSpec{Name: "preact", Version: preactVersion, Subpath: "/hooks"},
			[]string{"preact@" + preactVersion}, renderWithHooks, "count 2"},
		// d3-array imports its dependency internmap by bare name: another package, kept external at
		// the version the CDN serves.
		{"d3-array with a dependency", protocol.LibSpec{Name: "d3-array", Version: d3Version}, []string{"internmap@2.0.3"},
			"console.log(JSON.stringify(m.extent([3, 1, 2])), new m.InternMap([[new Date(0), 'epoch']]).get(new Date(0)))",
			"[1,3] epoch"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			modules := buildWithExternals(t, server.URL, fetcher.Fetch, c.spec)
			for specifier, module := range modules {
				keys := externalKeys(t, module)
				wantImports := []string{}
				for _, key := range keys {
					k := specOfKey(t, key)
					wantImports = append(wantImports, k.Name+k.Subpath)
				}
				sort.Strings(wantImports)
				if got := importedSpecifiers(module); !slices.Equal(got, wantImports) {
					t.Errorf("%s imports %q, its first line names %q", specifier, got, keys)
				}
			}
			if got := externalKeys(t, modules[c.spec.Name+c.spec.Subpath]); !slices.Equal(got, c.externals) {
				t.Errorf("externals %q, want %q", got, c.externals)
			}
			if got := runInNode(t, modules, c.spec.Name+c.spec.Subpath, c.script); got != c.want {
				t.Errorf("node printed %q, want %q", got, c.want)
			}
		})
	}
}

func TestBundle_Failures(t *testing.T) {
	cdn, server := startCDN(t)
	var otherRequests atomic.Int64
	other := httptest.NewServer(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		otherRequests.Add(1)
		fmt.Fprint(w, "export const secret = 'from the other server';")
	}))
	defer other.Close()
	module := func(body string) http.HandlerFunc {
		return func(w http.ResponseWriter, r *http.Request) { fmt.Fprint(w, body) }
	}
	otherHost := strings.TrimPrefix(other.URL, "http://")
	cdn.Handle("/imports-other@1.0.0", module(fmt.Sprintf("export { secret } from %q;", other.URL+"/x.js")))
	cdn.Handle("/imports-scheme-relative@1.0.0", module(fmt.Sprintf("export { secret } from %q;", "//"+otherHost+"/x.js")))
	cdn.Handle("/redirects-away@1.0.0", func(w http.ResponseWriter, r *http.Request) {
		http.Redirect(w, r, other.URL+"/x.js", http.StatusFound)
	})
	cdn.Handle("/imports-missing@1.0.0", module(`export * from "./missing.js";`))
	cdn.Handle("/syntax-error@1.0.0", module(`export const = 1;`))
	cdn.Handle("/with-style@1.0.0", module(`import "./style.css"; export const answer = 42;`))
	cdn.Handle("/style.css", module(`p { color: red }`))

	fetcher, err := NewFetcher(server.URL)
	if err != nil {
		t.Fatal(err)
	}
	cases := []struct {
		name    string
		spec    protocol.LibSpec
		wantErr string // "" for a build that succeeds
	}{
		{"an unknown version is the CDN's 404", protocol.LibSpec{Name: "lodash-es", Version: "0.0.1"},
			server.URL + "/lodash-es@0.0.1?target=es2022: 404 Not Found"},
		{"an import of a relative path the CDN lacks", protocol.LibSpec{Name: "imports-missing", Version: "1.0.0"},
			server.URL + "/missing.js: 404 Not Found"},
		{"an import from another server", protocol.LibSpec{Name: "imports-other", Version: "1.0.0"},
			other.URL + "/x.js: refused: only addresses of the CDN " + cdnOrigin(server.URL) + " are fetched"},
		{"a scheme-relative import of another host", protocol.LibSpec{Name: "imports-scheme-relative", Version: "1.0.0"},
			other.URL + "/x.js: refused: only addresses of the CDN " + cdnOrigin(server.URL) + " are fetched"},
		{"a redirect to another server", protocol.LibSpec{Name: "redirects-away", Version: "1.0.0"},
			other.URL + "/x.js: refused: only addresses of the CDN " + cdnOrigin(server.URL) + " are fetched"},
		{"code the bundler cannot parse", protocol.LibSpec{Name: "syntax-error", Version: "1.0.0"},
			"Expected identifier but found \"=\""},
		{"an imported style sheet is dropped", protocol.LibSpec{Name: "with-style", Version: "1.0.0"}, ""},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			module, err := Bundle(context.Background(), server.URL, c.spec, fetcher.Fetch)
			switch {
			case c.wantErr == "" && err != nil:
				t.Fatalf("Bundle: %v", err)
			case c.wantErr == "" && !strings.Contains(string(module), "42"):
				t.Errorf("module %q, want the answer 42", module)
			case c.wantErr != "" && (err == nil || !strings.HasSuffix(err.Error(), c.wantErr)):
				t.Errorf("Bundle error = %v, want one ending in %q", err, c.wantErr)
			}
		})
	}
	if n := otherRequests.Load(); n != 0 {
		t.Errorf("the other server saw %d requests, want none", n)
	}
}

// cdnOrigin spells a loopback server's origin as the refusal names it.
func cdnOrigin(base string) string {
	o, err := originOf(base)
	if err != nil {
		panic(err)
	}
	return o.String()
}

func TestResolveImport(t *testing.T) {
	const importer = "https://cdn.example/pkg@1.0.0/es2022/lib/index.mjs"
	cases := []struct{ path, want string }{
		{"react", "https://cdn.example/react"},
		{"@scope/name/sub", "https://cdn.example/@scope/name/sub"},
		{"./util.js", "https://cdn.example/pkg@1.0.0/es2022/lib/util.js"},
		{"../top.js", "https://cdn.example/pkg@1.0.0/es2022/top.js"},
		{"/react-dom@18.3.1/es2022/client.mjs", "https://cdn.example/react-dom@18.3.1/es2022/client.mjs"},
		{"//other.example/x.js", "https://other.example/x.js"},
		{"https://other.example/y.js", "https://other.example/y.js"},
	}
	for _, c := range cases {
		if got, err := resolveImport(importer, c.path); err != nil || got != c.want {
			t.Errorf("resolveImport(%q) = %q, %v; want %q", c.path, got, err, c.want)
		}
	}
	if _, err := resolveImport(importer, "./%zz"); err == nil {
		t.Error("an unparsable path resolved without an error")
	}
}

func TestLoaderFor(t *testing.T) {
	cases := map[string]bool{ // address: is CSS
		"https://cdn.example/a/style.css":             true,
		"https://cdn.example/a/style.css?target=es22": true,
		"https://cdn.example/a/style.css.js":          false,
		"https://cdn.example/a/index.mjs?x=.css":      false,
	}
	for address, isCSS := range cases {
		if got := loaderFor(address); (got == api.LoaderCSS) != isCSS {
			t.Errorf("loaderFor(%q) = %v, want CSS %v", address, got, isCSS)
		}
	}
}
