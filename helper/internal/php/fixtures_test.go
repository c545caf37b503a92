package php

import (
	"bytes"
	"crypto/sha256"
	"encoding/hex"
	"net/http"
	"net/http/httptest"
	"os"
	"path/filepath"
	"sync/atomic"
	"testing"
	"time"
)

// standIn is the WASI stand-in of the PHP module (tests/php_standin), built by make.
func standIn(t testing.TB) []byte {
	t.Helper()
	path := os.Getenv("TOVRELKIT_PHP_STANDIN")
	if path == "" {
		path = "../../../build/php-standin.wasm"
	}
	data, err := os.ReadFile(path)
	if err != nil {
		t.Fatalf("the PHP stand-in is missing (make build/php-standin.wasm): %v", err)
	}
	if len(data) != ModuleSize {
		t.Fatalf("stand-in has %d bytes, want %d", len(data), ModuleSize)
	}
	return data
}

func digestOf(data []byte) string {
	sum := sha256.Sum256(data)
	return hex.EncodeToString(sum[:])
}

// download is a loopback server of one module file; handler replaces the plain answer.
type download struct {
	server   *httptest.Server
	requests atomic.Int32
}

func serveDownload(t testing.TB, handler http.HandlerFunc) *download {
	d := &download{}
	d.server = httptest.NewServer(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		d.requests.Add(1)
		handler(w, r)
	}))
	t.Cleanup(d.server.Close)
	return d
}

// serveBytes answers with data, written in pieces of 64 KiB like a real server's stream.
func serveBytes(data []byte) http.HandlerFunc {
	return func(w http.ResponseWriter, r *http.Request) {
		http.ServeContent(w, r, "php.wasm", time.Time{}, bytes.NewReader(data))
	}
}

// testRunner makes a runner of a fresh runtime folder that downloads from url.
func testRunner(t testing.TB, url, digest string) *Runner {
	config := ConfigFromEnvironment(func(string) string { return "" }, filepath.Join(t.TempDir(), "php"))
	config.URL, config.SHA256 = url, digest
	return NewRunner(config)
}

// installedRunner is a runner whose runtime folder already holds the stand-in.
func installedRunner(t testing.TB) *Runner {
	r := testRunner(t, "http://127.0.0.1:1/unused", "")
	if err := os.MkdirAll(r.config.Dir, 0o755); err != nil {
		t.Fatal(err)
	}
	if err := os.WriteFile(r.config.modulePath(), standIn(t), 0o644); err != nil {
		t.Fatal(err)
	}
	return r
}

// workDir makes a work folder with cell.php holding code.
func workDir(t testing.TB, code string) string {
	dir := t.TempDir()
	if err := os.WriteFile(filepath.Join(dir, "cell.php"), []byte(code), 0o644); err != nil {
		t.Fatal(err)
	}
	return dir
}
