package php

import (
	"context"
	"net/http"
	"os"
	"strings"
	"sync"
	"testing"
	"time"
)

func TestInstallFailuresLeaveNoFile(t *testing.T) {
	module := standIn(t)
	cases := []struct {
		name    string
		handler http.HandlerFunc
		digest  string
		idle    time.Duration
		want    string
	}{
		{name: "status 500", handler: func(w http.ResponseWriter, r *http.Request) {
			http.Error(w, "no", http.StatusInternalServerError)
		}, digest: digestOf(module), want: "download: 500 Internal Server Error"},
		{name: "damaged bytes", handler: serveBytes(append([]byte{1}, module[1:]...)),
			digest: digestOf(module), want: "download damaged (checksum mismatch)"},
		{name: "more bytes than the module", handler: serveBytes(append(append([]byte{}, module...), 0)),
			digest: digestOf(module), want: "download: more than 13164411 bytes"},
		{name: "server stops sending", handler: func(w http.ResponseWriter, r *http.Request) {
			w.Header().Set("Content-Length", "13164411")
			w.Write(module[:100000])
			w.(http.Flusher).Flush()
			select {
			case <-r.Context().Done():
			case <-time.After(10 * time.Second):
			}
		}, digest: digestOf(module), idle: 300 * time.Millisecond, want: "download: no data for 300ms"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			d := serveDownload(t, c.handler)
			r := testRunner(t, d.server.URL+"/php.wasm", c.digest)
			if c.idle > 0 {
				r.config.IdleTimeout = c.idle
			}
			err := r.Install(context.Background(), func(int64) {})
			if err == nil || !strings.Contains(err.Error(), c.want) {
				t.Fatalf("Install = %v, want %q", err, c.want)
			}
			entries, _ := os.ReadDir(r.config.Dir)
			if len(entries) != 0 || r.Installed() {
				t.Errorf("runtime folder holds %v after a failed download", entries)
			}
		})
	}
}

func TestConcurrentInstallsDownloadOnce(t *testing.T) {
	module := standIn(t)
	d := serveDownload(t, serveBytes(module))
	r := testRunner(t, d.server.URL+"/php.wasm", digestOf(module))
	var wg sync.WaitGroup
	errs := make([]error, 3)
	for i := range errs {
		wg.Add(1)
		go func() {
			defer wg.Done()
			errs[i] = r.Install(context.Background(), func(int64) {})
		}()
	}
	wg.Wait()
	for _, err := range errs {
		if err != nil {
			t.Fatal(err)
		}
	}
	if n := d.requests.Load(); n != 1 || !r.Installed() {
		t.Errorf("%d downloads, installed %v", n, r.Installed())
	}
}

func TestWrongSizeCountsAsNotInstalled(t *testing.T) {
	r := installedRunner(t)
	if !r.Installed() {
		t.Fatal("stand-in not installed")
	}
	if err := os.Truncate(r.config.modulePath(), ModuleSize-1); err != nil {
		t.Fatal(err)
	}
	if r.Installed() {
		t.Error("a module one byte short counts as installed")
	}
	if _, err := r.Run(context.Background(), workDir(t, "<?php echo 1;"), time.Second); err != ErrNotInstalled {
		t.Errorf("Run = %v", err)
	}
}

func TestRemoveDuringCompileDropsTheEngine(t *testing.T) {
	r := installedRunner(t)
	compiled, release := make(chan struct{}), make(chan struct{})
	compiledHook = func() { close(compiled); <-release }
	defer func() { compiledHook = func() {} }()
	r.Prepare()
	<-compiled
	removed := make(chan error)
	go func() { removed <- r.Remove() }()
	// Removal takes the locks and deletes the folder while the engine waits to be published.
	if err := <-removed; err != nil {
		t.Fatal(err)
	}
	close(release)
	if r.WaitCompiled() {
		t.Error("a compile that finished after the removal published its engine")
	}
	if _, err := os.Stat(r.config.Dir); !os.IsNotExist(err) {
		t.Errorf("runtime folder after removal: %v", err)
	}
}
