// Package fakecdn stands in for the network in the library service's tests and benchmark:
// an ES-module CDN and an npm registry on loopback, both answering from the packages of a
// node_modules folder (real npm packages installed as test fixtures).
//
// The CDN answers the way esm.sh does. An entry address /name@version[/subpath] answers a
// short module that re-exports the package's ES module file from an absolute path on the
// same host (/name@version/es2022/<file in the package>); such files are served as they
// are, so their relative imports stay relative and their bare imports ("preact",
// "internmap") come back to the CDN as /name. An address without a version (/name)
// redirects to the installed version.
package fakecdn

import (
	"encoding/json"
	"fmt"
	"net/http"
	"net/url"
	"os"
	"path"
	"path/filepath"
	"regexp"
	"strings"
	"sync"
)

// CDN is the http.Handler of the ES-module CDN. Safe for concurrent use.
type CDN struct {
	nodeModules string

	mu       sync.Mutex
	requests map[string]int              // GUARDED_BY(mu): request count by path and query
	extra    map[string]http.HandlerFunc // GUARDED_BY(mu): tests' own answers, by path
}

// NewCDN serves the packages installed in nodeModules.
func NewCDN(nodeModules string) *CDN {
	return &CDN{nodeModules: nodeModules, requests: map[string]int{}, extra: map[string]http.HandlerFunc{}}
}

// Handle answers the path with h instead of a package file (a test's own module, redirect
// or failure).
func (c *CDN) Handle(path string, h http.HandlerFunc) {
	c.mu.Lock()
	defer c.mu.Unlock()
	c.extra[path] = h
}

// Requests counts the requests for one path and query ("/lodash-es@4.17.21?target=es2022").
func (c *CDN) Requests(pathAndQuery string) int {
	c.mu.Lock()
	defer c.mu.Unlock()
	return c.requests[pathAndQuery]
}

// Total counts every request so far.
func (c *CDN) Total() int {
	c.mu.Lock()
	defer c.mu.Unlock()
	n := 0
	for _, k := range c.requests {
		n += k
	}
	return n
}

func (c *CDN) ServeHTTP(w http.ResponseWriter, r *http.Request) {
	c.mu.Lock()
	c.requests[r.URL.RequestURI()]++
	extra := c.extra[r.URL.Path]
	c.mu.Unlock()
	if extra != nil {
		extra(w, r)
		return
	}
	name, version, rest, ok := splitAddress(r.URL.Path)
	if !ok || strings.Contains(name, "..") {
		http.NotFound(w, r)
		return
	}
	pkg, err := readPackage(filepath.Join(c.nodeModules, filepath.FromSlash(name)))
	if err != nil {
		http.NotFound(w, r)
		return
	}
	if version == "" {
		target := "/" + name + "@" + pkg.Version + rest
		if r.URL.RawQuery != "" {
			target += "?" + r.URL.RawQuery
		}
		http.Redirect(w, r, target, http.StatusFound)
		return
	}
	if version != pkg.Version {
		http.NotFound(w, r)
		return
	}
	w.Header().Set("Content-Type", "application/javascript; charset=utf-8")
	if file, isFile := strings.CutPrefix(rest, "/es2022/"); isFile {
		data, err := os.ReadFile(filepath.Join(pkg.dir, filepath.FromSlash(path.Clean("/"+file))))
		if err != nil {
			http.NotFound(w, r)
			return
		}
		_, _ = w.Write(data)
		return
	}
	file, found := pkg.entryFile(rest)
	if !found {
		http.NotFound(w, r)
		return
	}
	source, err := os.ReadFile(filepath.Join(pkg.dir, filepath.FromSlash(file)))
	if err != nil {
		http.NotFound(w, r)
		return
	}
	at := fmt.Sprintf("/%s@%s/es2022/%s", name, version, file)
	fmt.Fprintf(w, "/* esm.sh-like entry of %s@%s%s */\nexport * from %q;\n", name, version, rest, at)
	if hasDefaultExport.Match(source) {
		fmt.Fprintf(w, "export { default } from %q;\n", at)
	}
}

// hasDefaultExport finds a default export in a module's source (plain or minified).
var hasDefaultExport = regexp.MustCompile(`export\s+default\b|\bas\s+default\b|export\s*\{\s*default\s*[,}]`)

// splitAddress cuts /name[@version][/rest] (a scoped name has two segments).
func splitAddress(p string) (name, version, rest string, ok bool) {
	segments := strings.SplitN(strings.TrimPrefix(p, "/"), "/", 3)
	first := segments[0]
	restAt := 1
	if strings.HasPrefix(first, "@") {
		if len(segments) < 2 {
			return "", "", "", false
		}
		first += "/" + segments[1]
		restAt = 2
	}
	if len(segments) > restAt {
		rest = "/" + strings.Join(segments[restAt:], "/")
	}
	name = first
	if at := strings.LastIndex(first, "@"); at > 0 {
		name, version = first[:at], first[at+1:]
	}
	return name, version, rest, name != ""
}

type packageJSON struct {
	dir     string
	Version string          `json:"version"`
	Module  string          `json:"module"`
	Main    string          `json:"main"`
	Exports json.RawMessage `json:"exports"`
}

func readPackage(dir string) (*packageJSON, error) {
	data, err := os.ReadFile(filepath.Join(dir, "package.json"))
	if err != nil {
		return nil, err
	}
	pkg := &packageJSON{dir: dir}
	if err := json.Unmarshal(data, pkg); err != nil {
		return nil, err
	}
	return pkg, nil
}

// entryFile is the file (relative to the package folder, without "./") that a browser
// build of the package offers for subpath: from the exports map when there is one, else
// module or main for the package itself, else the subpath as a file.
func (p *packageJSON) entryFile(subpath string) (string, bool) {
	key := "." + subpath
	if len(p.Exports) > 0 {
		var exports any
		if err := json.Unmarshal(p.Exports, &exports); err != nil {
			return "", false
		}
		if m, isMap := exports.(map[string]any); isMap && hasSubpathKeys(m) {
			exports = m[key]
		} else if subpath != "" {
			return "", false
		}
		file := pickCondition(exports)
		return strings.TrimPrefix(file, "./"), file != ""
	}
	if subpath != "" {
		return strings.TrimPrefix(subpath, "/"), true
	}
	for _, f := range []string{p.Module, p.Main, "index.js"} {
		if f != "" {
			return strings.TrimPrefix(f, "./"), true
		}
	}
	return "", false
}

func hasSubpathKeys(m map[string]any) bool {
	for k := range m {
		if strings.HasPrefix(k, ".") {
			return true
		}
	}
	return false
}

// pickCondition follows the conditions a browser ES-module build uses, in this order.
func pickCondition(v any) string {
	switch x := v.(type) {
	case string:
		return x
	case map[string]any:
		for _, c := range []string{"browser", "import", "module", "default"} {
			if f := pickCondition(x[c]); f != "" {
				return f
			}
		}
	}
	return ""
}

// Registry is the http.Handler of an npm registry that knows the installed packages:
// /name/latest (the name escaped as one path segment) answers {"name", "version"}.
type Registry struct {
	nodeModules string
	// Answers replaces the answer for a package name with a fixed status and body.
	Answers map[string]struct {
		Status int
		Body   string
	}
}

// NewRegistry answers for the packages installed in nodeModules.
func NewRegistry(nodeModules string) *Registry { return &Registry{nodeModules: nodeModules} }

func (g *Registry) ServeHTTP(w http.ResponseWriter, r *http.Request) {
	segment, ok := strings.CutSuffix(strings.TrimPrefix(r.URL.EscapedPath(), "/"), "/latest")
	name, err := url.PathUnescape(segment)
	if !ok || err != nil || strings.Contains(segment, "/") {
		http.NotFound(w, r)
		return
	}
	if a, fixed := g.Answers[name]; fixed {
		w.WriteHeader(a.Status)
		_, _ = w.Write([]byte(a.Body))
		return
	}
	if strings.Contains(name, "..") {
		http.NotFound(w, r)
		return
	}
	pkg, err := readPackage(filepath.Join(g.nodeModules, filepath.FromSlash(name)))
	if err != nil {
		http.NotFound(w, r)
		return
	}
	w.Header().Set("Content-Type", "application/json")
	_ = json.NewEncoder(w).Encode(map[string]string{"name": name, "version": pkg.Version})
}
