package libs

import (
	"context"
	"errors"
	"net/url"
	"strings"
	"sync"

	"github.com/evanw/esbuild/pkg/api"

	"tovrelkit/helper/internal/protocol"
)

// FetchFunc gets the file at an absolute address (Fetcher.Fetch outside tests and
// benchmarks).
type FetchFunc func(ctx context.Context, address string) ([]byte, error)

// Bundle builds one library into a single minified ES module: the bundler starts at the
// library's entry address on the CDN and loads everything it imports through fetch, except the
// imports that stay external (externals.go), which the module keeps as bare imports and names in
// its first line. The first fetch error of the build is its error; else the bundler's first
// error; else the module (a style sheet the bundler gathers from imported CSS files is dropped).
func Bundle(ctx context.Context, cdn string, spec protocol.LibSpec, fetch FetchFunc) ([]byte, error) {
	bundled := map[string]bool{}
	for {
		kept := newExternals(ctx, cdn, spec, fetch, bundled)
		module, err := bundleOnce(ctx, cdn, spec, fetch, kept)
		if err != nil || !kept.conflictingSpecifiers(bundled) {
			return module, err
		}
		// One package at two versions: built again with that package bundled (each round adds
		// at least one specifier to bundled, so this ends).
	}
}

// bundleOnce runs the bundler once, with the externals kept decides.
func bundleOnce(ctx context.Context, cdn string, spec protocol.LibSpec, fetch FetchFunc, kept *externals) ([]byte, error) {
	var firstMu sync.Mutex
	var firstFetchErr error
	plugin := api.Plugin{Name: "http", Setup: func(build api.PluginBuild) {
		// The entry point, and absolute addresses wherever they are imported.
		build.OnResolve(api.OnResolveOptions{Filter: `^https?://`},
			func(args api.OnResolveArgs) (api.OnResolveResult, error) {
				if args.Kind != api.ResolveEntryPoint {
					if specifier, external := kept.external(args.Importer, args.Path); external {
						return api.OnResolveResult{Path: specifier, External: true}, nil
					}
				}
				return api.OnResolveResult{Path: args.Path, Namespace: "http"}, nil
			})
		// Imports inside fetched modules.
		build.OnResolve(api.OnResolveOptions{Filter: `.*`, Namespace: "http"},
			func(args api.OnResolveArgs) (api.OnResolveResult, error) {
				if specifier, external := kept.external(args.Importer, args.Path); external {
					return api.OnResolveResult{Path: specifier, External: true}, nil
				}
				address, err := resolveImport(args.Importer, args.Path)
				return api.OnResolveResult{Path: address, Namespace: "http"}, err
			})
		build.OnLoad(api.OnLoadOptions{Filter: `.*`, Namespace: "http"},
			func(args api.OnLoadArgs) (api.OnLoadResult, error) {
				body, err := fetch(ctx, args.Path)
				if err != nil {
					firstMu.Lock()
					if firstFetchErr == nil {
						firstFetchErr = err
					}
					firstMu.Unlock()
					return api.OnLoadResult{}, err
				}
				contents := string(body)
				return api.OnLoadResult{Contents: &contents, Loader: loaderFor(args.Path)}, nil
			})
	}}
	result := api.Build(api.BuildOptions{
		EntryPoints:       []string{EntryAddress(cdn, spec)},
		Bundle:            true,
		Format:            api.FormatESModule,
		Platform:          api.PlatformBrowser,
		Target:            api.ES2022,
		MinifyWhitespace:  true,
		MinifyIdentifiers: true,
		MinifySyntax:      true,
		Outdir:            "out", // names the outputs only: nothing is written
		Write:             false,
		LogLevel:          api.LogLevelSilent,
		Plugins:           []api.Plugin{plugin},
	})
	firstMu.Lock()
	defer firstMu.Unlock()
	switch {
	case firstFetchErr != nil:
		return nil, firstFetchErr
	case len(result.Errors) > 0:
		return nil, errors.New(result.Errors[0].Text)
	}
	for _, out := range result.OutputFiles {
		if strings.HasSuffix(out.Path, ".js") {
			return append([]byte(externalsHeader(kept.recordedKeys())), out.Contents...), nil
		}
	}
	return nil, errors.New("the bundler produced no output")
}

// resolveImport gives the address of an import found in the module at importer: a bare
// package name (neither "/" nor "." first, no "://") is a path on the CDN's host, anything
// else is resolved against the importer as a browser would.
func resolveImport(importer, path string) (string, error) {
	base, err := url.Parse(importer)
	if err != nil {
		return "", err
	}
	if !strings.HasPrefix(path, "/") && !strings.HasPrefix(path, ".") && !strings.Contains(path, "://") {
		path = "/" + path
	}
	ref, err := url.Parse(path)
	if err != nil {
		return "", err
	}
	return base.ResolveReference(ref).String(), nil
}

// loaderFor picks the CSS loader for an address whose path (before any query) ends in
// ".css", else the JavaScript loader.
func loaderFor(address string) api.Loader {
	path, _, _ := strings.Cut(address, "?")
	if strings.HasSuffix(path, ".css") {
		return api.LoaderCSS
	}
	return api.LoaderJS
}
