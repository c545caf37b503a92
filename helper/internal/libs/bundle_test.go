package libs

import (
	"context"
	"fmt"
	"net/http"
	"net/http/httptest"
	"regexp"
	"strings"
	"sync/atomic"
	"testing"

	"github.com/evanw/esbuild/pkg/api"

	"tovrelkit/helper/internal/protocol"
)

// importStatement finds an import or re-export left in a bundle (there must be none: the
// module is loaded from a data address, where nothing else can be found).
var importStatement = regexp.MustCompile(`(^|[;}\s])(import|export\s*\*)\s*[{"'*\w]`)

func TestBundle_RealPackagesRunInNode(t *testing.T) {
	_, server := startCDN(t)
	fetcher, err := NewFetcher(server.URL)
	if err != nil {
		t.Fatal(err)
	}
	cases := []struct {
		name   string
		spec   protocol.LibSpec
		script string
		want   string
	}{
		{"lodash-es: hundreds of relative modules", protocol.LibSpec{Name: "lodash-es", Version: lodashVersion},
			"console.log(JSON.stringify(m.chunk([1, 2, 3, 4, 5], 2)), typeof m.default.debounce)",
			"[[1,2],[3,4],[5]] function"},
		{"preact", protocol.LibSpec{Name: "preact", Version: preactVersion},
			"const v = m.h('p', {id: 'x'}, 'hi'); console.log(v.type, v.props.id, v.props.children)",
			"p x hi"},
		// preact/hooks imports the bare name "preact": fetched from the CDN as /preact, which
		// redirects to the installed version.
		{"preact/hooks with its bare import", protocol.LibSpec{Name: "preact", Version: preactVersion, Subpath: "/hooks"},
			"console.log(typeof m.useState, typeof m.useEffect, Object.keys(m).includes('h'))",
			"function function false"},
		// d3-array imports its dependency internmap by bare name.
		{"d3-array with a dependency", protocol.LibSpec{Name: "d3-array", Version: d3Version},
			"console.log(JSON.stringify(m.extent([3, 1, 2])), new m.InternMap([[new Date(0), 'epoch']]).get(new Date(0)))",
			"[1,3] epoch"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			module, err := Bundle(context.Background(), server.URL, c.spec, fetcher.Fetch)
			if err != nil {
				t.Fatalf("Bundle: %v", err)
			}
			if loc := importStatement.FindIndex(module); loc != nil {
				t.Errorf("the bundle still imports: %q", module[loc[0]:min(loc[1]+60, len(module))])
			}
			if got := runInNode(t, module, c.script); got != c.want {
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
