// Command libsbuild measures the first build of lodash-es (some 650 modules) from a loopback
// ES-module CDN serving the installed package, and how that time splits between fetching
// and bundling: the same build again with every file already in memory is the bundling
// alone, the difference is the fetching (requests, loopback transfer, the CDN's work).
// Each build of a round starts with a new CDN server and a new HTTP client, so no connection
// is reused between rounds. Run from helper/ (make bench-go).
package main

import (
	"context"
	"fmt"
	"net/http/httptest"
	"os"
	"slices"
	"sync"
	"time"

	"tovrelkit/helper/internal/libs"
	"tovrelkit/helper/internal/libs/fakecdn"
	"tovrelkit/helper/internal/protocol"
)

const (
	fixtures = "internal/libs/testdata/npm/node_modules"
	rounds   = 5
)

var lodash = protocol.LibSpec{Name: "lodash-es", Version: "4.17.21"}

func main() {
	if _, err := os.Stat(fixtures + "/lodash-es/package.json"); err != nil {
		fmt.Fprintln(os.Stderr, "libsbuild: the fixture packages are missing (make deps):", err)
		os.Exit(1)
	}
	var firstBuilds, bundlingOnly []time.Duration
	var files, size int
	for range rounds {
		first, memory, n, bytes, err := round()
		if err != nil {
			fmt.Fprintln(os.Stderr, "libsbuild:", err)
			os.Exit(1)
		}
		firstBuilds = append(firstBuilds, first)
		bundlingOnly = append(bundlingOnly, memory)
		files, size = n, bytes
	}
	first, bundling := median(firstBuilds), median(bundlingOnly)
	fetching := first - bundling
	fmt.Printf("lodash-es first build from the loopback CDN: %d files fetched, module %d KiB\n", files, size>>10)
	fmt.Printf("  first build %v (median of %d); bundling alone %v (%.0f%%), fetching %v (%.0f%%)\n",
		first.Round(time.Millisecond), rounds, bundling.Round(time.Millisecond),
		100*bundling.Seconds()/first.Seconds(), fetching.Round(time.Millisecond), 100*fetching.Seconds()/first.Seconds())
}

// round builds lodash-es once through a new loopback CDN, then again from the files the
// first build fetched, kept in memory.
func round() (first, memory time.Duration, files, size int, err error) {
	cdn := fakecdn.NewCDN(fixtures)
	server := httptest.NewServer(cdn)
	defer server.Close()
	fetcher, err := libs.NewFetcher(server.URL)
	if err != nil {
		return 0, 0, 0, 0, err
	}
	var mu sync.Mutex
	fetched := map[string][]byte{}
	recording := func(ctx context.Context, address string) ([]byte, error) {
		body, err := fetcher.Fetch(ctx, address)
		mu.Lock()
		fetched[address] = body
		mu.Unlock()
		return body, err
	}
	start := time.Now()
	module, err := libs.Bundle(context.Background(), server.URL, lodash, recording)
	first = time.Since(start)
	if err != nil {
		return 0, 0, 0, 0, err
	}
	fromMemory := func(_ context.Context, address string) ([]byte, error) {
		mu.Lock()
		defer mu.Unlock()
		return fetched[address], nil
	}
	start = time.Now()
	if _, err := libs.Bundle(context.Background(), server.URL, lodash, fromMemory); err != nil {
		return 0, 0, 0, 0, err
	}
	return first, time.Since(start), len(fetched), len(module), nil
}

func median(ds []time.Duration) time.Duration {
	s := slices.Clone(ds)
	slices.Sort(s)
	return s[len(s)/2]
}
