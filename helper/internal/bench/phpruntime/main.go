// Command phpruntime measures the WebAssembly host of PHP cells:
//
//   - compiling a large real module (ruby.wasm, 15 MB, of npm's @ruby/3.2-wasm-wasi) with the
//     interpreter engine, with the compiler engine into an empty cache, and with the compiler
//     engine from that cache in a new process (as after a restart);
//   - installing the PHP stand-in's 13,164,411 bytes from a loopback server;
//   - a warm run of the stand-in's "echo 1;" on the interpreter and on the compiled engine
//     (the host's share of a RunPHP; the application adds the snapshot and the read-back).
//
// Usage, from helper/: go run ./internal/bench/phpruntime RUBY_WASM STANDIN_WASM
package main

import (
	"bytes"
	"context"
	"crypto/sha256"
	"encoding/hex"
	"fmt"
	"net/http"
	"net/http/httptest"
	"os"
	"os/exec"
	"path/filepath"
	"slices"
	"time"

	"tovrelkit/helper/internal/php"
)

const rounds = 5

func main() {
	if len(os.Args) == 4 && os.Args[1] == "cached" {
		// The child of a restart: one compile from the cache the parent filled.
		start := time.Now()
		if err := php.CompileOnly(context.Background(), os.Args[2], os.Args[3], true); err != nil {
			fail(err)
		}
		fmt.Println(time.Since(start).Nanoseconds())
		return
	}
	if len(os.Args) != 3 {
		fmt.Fprintln(os.Stderr, "usage: phpruntime RUBY_WASM STANDIN_WASM")
		os.Exit(2)
	}
	ruby, standIn := os.Args[1], os.Args[2]
	tmp, err := os.MkdirTemp("", "tovrelkit-bench-php-")
	if err != nil {
		fail(err)
	}
	defer os.RemoveAll(tmp)
	ctx := context.Background()

	info, err := os.Stat(ruby)
	if err != nil {
		fail(err)
	}
	fmt.Printf("compiling ruby.wasm (%.1f MB)\n", float64(info.Size())/1e6)
	interp := timed(func() error { return php.CompileOnly(ctx, ruby, "", false) })
	fmt.Printf("  interpreter engine:                  %v\n", interp.Round(time.Millisecond))
	cacheDir := filepath.Join(tmp, "compiled")
	compiled := timed(func() error { return php.CompileOnly(ctx, ruby, cacheDir, true) })
	fmt.Printf("  compiler engine, empty cache:        %v\n", compiled.Round(time.Millisecond))
	var cached []time.Duration
	for range rounds {
		out, err := exec.Command(os.Args[0], "cached", ruby, cacheDir).Output()
		if err != nil {
			fail(err)
		}
		var ns int64
		fmt.Sscan(string(out), &ns)
		cached = append(cached, time.Duration(ns))
	}
	fmt.Printf("  compiler engine from the cache, new process: median %v (target < 500ms), %.0fx faster than compiling\n",
		median(cached).Round(time.Millisecond), float64(compiled)/float64(median(cached)))

	module, err := os.ReadFile(standIn)
	if err != nil {
		fail(err)
	}
	sum := sha256.Sum256(module)
	server := httptest.NewServer(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		http.ServeContent(w, r, "php.wasm", time.Time{}, bytes.NewReader(module))
	}))
	defer server.Close()
	var installs []time.Duration
	var runner *php.Runner
	for i := range rounds {
		config := php.ConfigFromEnvironment(func(string) string { return "" }, filepath.Join(tmp, fmt.Sprint("php", i)))
		config.URL, config.SHA256 = server.URL+"/php.wasm", hex.EncodeToString(sum[:])
		runner = php.NewRunner(config)
		installs = append(installs, timed(func() error { return runner.Install(ctx, func(int64) {}) }))
	}
	fmt.Printf("install of %d bytes from loopback: median %v (target < 1s)\n", len(module), median(installs).Round(time.Millisecond))

	work := filepath.Join(tmp, "work")
	if err := os.MkdirAll(work, 0o755); err != nil {
		fail(err)
	}
	if err := os.WriteFile(filepath.Join(work, "cell.php"), []byte("<?php\necho 1;"), 0o644); err != nil {
		fail(err)
	}
	run := func() error {
		report, err := runner.Run(ctx, work, 10*time.Second)
		if err == nil && report.Output != "1" {
			err = fmt.Errorf("run printed %q", report.Output)
		}
		return err
	}
	timed(run) // makes the interpreter engine; the background compile starts as well
	var interpRuns []time.Duration
	for range 20 {
		interpRuns = append(interpRuns, timed(run))
	}
	if !runner.WaitCompiled() {
		fail(fmt.Errorf("the background compile published no engine"))
	}
	timed(run)
	var compiledRuns []time.Duration
	for range 20 {
		compiledRuns = append(compiledRuns, timed(run))
	}
	fmt.Printf("warm run of the stand-in's echo 1; in the host: interpreter median %v, compiled median %v\n",
		median(interpRuns).Round(10*time.Microsecond), median(compiledRuns).Round(10*time.Microsecond))
}

func timed(f func() error) time.Duration {
	start := time.Now()
	if err := f(); err != nil {
		fail(err)
	}
	return time.Since(start)
}

func median(d []time.Duration) time.Duration {
	s := slices.Clone(d)
	slices.Sort(s)
	return s[len(s)/2]
}

func fail(err error) {
	fmt.Fprintln(os.Stderr, "phpruntime:", err)
	os.Exit(1)
}
