package libs

import (
	"context"
	"encoding/json"
	"fmt"
	"net/http/httptest"
	"os"
	"os/exec"
	"path/filepath"
	"regexp"
	"sort"
	"strings"
	"testing"

	"tovrelkit/helper/internal/libs/fakecdn"
	"tovrelkit/helper/internal/protocol"
)

// fixtureModules is the node_modules folder of the fixture packages (lodash-es, preact,
// d3-array and its internmap), installed from testdata/npm/package-lock.json by make deps.
const fixtureModules = "testdata/npm/node_modules"

// Versions of the fixture packages, as the lock file pins them.
const (
	lodashVersion = "4.17.21"
	preactVersion = "10.25.4"
	d3Version     = "3.2.4"
)

func requireFixtures(t testing.TB) {
	t.Helper()
	if _, err := os.Stat(filepath.Join(fixtureModules, "lodash-es", "package.json")); err != nil {
		t.Fatalf("the fixture packages are not installed (make deps, or npm ci in helper/internal/libs/testdata/npm): %v", err)
	}
}

// startCDN serves the fixture packages the way an ES-module CDN does, on loopback.
func startCDN(t testing.TB) (*fakecdn.CDN, *httptest.Server) {
	t.Helper()
	requireFixtures(t)
	cdn := fakecdn.NewCDN(fixtureModules)
	server := httptest.NewServer(cdn)
	t.Cleanup(server.Close)
	return cdn, server
}

// runInNode installs the modules (by the bare specifier a page imports them under) as packages
// of a node_modules folder, so that node resolves the bare imports between them as the page's
// import map does, then imports the module of specifier as m and runs script after it; it gives
// what the script printed.
func runInNode(t *testing.T, modules map[string][]byte, specifier, script string) string {
	t.Helper()
	dir := t.TempDir()
	exports := map[string]map[string]string{} // package name -> export path -> file
	for spec, module := range modules {
		name, subpath := SplitSpecifier(spec)
		if exports[name] == nil {
			exports[name] = map[string]string{}
		}
		file := fmt.Sprintf("m%d.mjs", len(exports[name]))
		exports[name]["."+subpath] = "./" + file
		writeFile(t, filepath.Join(dir, "node_modules", name, file), module)
	}
	for name, paths := range exports {
		manifest, _ := json.Marshal(map[string]any{"name": name, "type": "module", "exports": paths})
		writeFile(t, filepath.Join(dir, "node_modules", name, "package.json"), manifest)
	}
	program := "const m = await import(" + jsString(specifier) + ");\n" + script
	writeFile(t, filepath.Join(dir, "main.mjs"), []byte(program))
	cmd := exec.Command("node", filepath.Join(dir, "main.mjs"))
	out, err := cmd.CombinedOutput()
	if err != nil {
		t.Fatalf("node: %v\n%s", err, out)
	}
	return strings.TrimSpace(string(out))
}

func writeFile(t *testing.T, path string, data []byte) {
	t.Helper()
	if err := os.MkdirAll(filepath.Dir(path), 0o755); err != nil {
		t.Fatal(err)
	}
	if err := os.WriteFile(path, data, 0o644); err != nil {
		t.Fatal(err)
	}
}

// buildWithExternals builds the library and, one after another, the library of every key that a
// built module names as external, as the application resolves a page's libraries; it gives the
// modules by the specifier they are imported under.
func buildWithExternals(t *testing.T, cdn string, fetch FetchFunc, spec protocol.LibSpec) map[string][]byte {
	t.Helper()
	modules := map[string][]byte{}
	queue := []protocol.LibSpec{spec}
	for len(queue) > 0 {
		next := queue[0]
		queue = queue[1:]
		specifier := next.Name + next.Subpath
		if _, done := modules[specifier]; done {
			continue
		}
		module, err := Bundle(context.Background(), cdn, next, fetch)
		if err != nil {
			t.Fatalf("Bundle(%+v): %v", next, err)
		}
		modules[specifier] = module
		for _, key := range externalKeys(t, module) {
			queue = append(queue, specOfKey(t, key))
		}
	}
	return modules
}

// externalKeys reads the keys of a module's externals from its first line.
func externalKeys(t *testing.T, module []byte) []string {
	t.Helper()
	line, _, _ := strings.Cut(string(module), "\n")
	list, ok := strings.CutPrefix(line, externalsHeaderStart)
	list, ok2 := strings.CutSuffix(list, strings.TrimSuffix(externalsHeaderEnd, "\n"))
	var keys []string
	if !ok || !ok2 || json.Unmarshal([]byte(list), &keys) != nil {
		t.Fatalf("the module does not begin with its externals: %.120q", module)
	}
	return keys
}

// specOfKey reads name@version[/subpath].
func specOfKey(t *testing.T, key string) protocol.LibSpec {
	t.Helper()
	at := strings.LastIndex(key, "@")
	if at <= 0 {
		t.Fatalf("invalid key %q", key)
	}
	version, subpath, _ := strings.Cut(key[at+1:], "/")
	if subpath != "" {
		subpath = "/" + subpath
	}
	return protocol.LibSpec{Name: key[:at], Version: version, Subpath: subpath}
}

// importedSpecifiers lists the specifiers a built (minified) module imports or re-exports from,
// sorted, each once.
func importedSpecifiers(module []byte) []string {
	seen := map[string]bool{}
	for _, m := range importedSpecifier.FindAllSubmatch(module, -1) {
		seen[string(m[1])] = true
	}
	list := make([]string, 0, len(seen))
	for s := range seen {
		list = append(list, s)
	}
	sort.Strings(list)
	return list
}

var importedSpecifier = regexp.MustCompile(`(?:\bfrom|\bimport)\s*\(?\s*"([^"]+)"`)

func jsString(s string) string {
	return "'" + strings.NewReplacer(`\`, `\\`, `'`, `\'`).Replace(s) + "'"
}
