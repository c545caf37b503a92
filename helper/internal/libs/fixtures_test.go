package libs

import (
	"net/http/httptest"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
	"testing"

	"tovrelkit/helper/internal/libs/fakecdn"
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

// runInNode imports the module text as a file in node and runs script after it, with the
// module's exports as the object m; it gives what the script printed.
func runInNode(t *testing.T, module []byte, script string) string {
	t.Helper()
	file := filepath.Join(t.TempDir(), "bundle.mjs")
	if err := os.WriteFile(file, module, 0o644); err != nil {
		t.Fatal(err)
	}
	program := "const m = await import(" + jsString("file://"+file) + ");\n" + script
	cmd := exec.Command("node", "--input-type=module", "-e", program)
	out, err := cmd.CombinedOutput()
	if err != nil {
		t.Fatalf("node: %v\n%s", err, out)
	}
	return strings.TrimSpace(string(out))
}

func jsString(s string) string {
	return "'" + strings.NewReplacer(`\`, `\\`, `'`, `\'`).Replace(s) + "'"
}
