// Package libs is the library service of JavaScript cells (tovrelkit-helper libs): it asks
// the npm registry for a package's latest version, and builds a package at a version (plus
// an optional path inside it) into one minified ES module, which imports only the other
// libraries that the page supplies through its import map (externals.go).
//
// Design note: the application keeps the cache, the one build at a time and the library
// keys; this package holds only what needs the network and the bundler, so the product has
// one HTTP client, Go's, and the C++ side never speaks HTTP as a client. A build starts at
// the entry address on an ES-module CDN (which serves every package file as an ES module
// whose imports are relative paths or absolute paths on the CDN) and lets esbuild follow
// the imports through an "http" namespace plugin: absolute addresses are kept, imports
// inside fetched modules are resolved against their importer, a bare package name becoming
// a path on the CDN, and every file is loaded with Fetcher. Fetcher reaches the CDN's
// origin only, redirects included, since the code it follows comes from strangers and the
// built module ends up where a page can read it; files over 50 MiB fail the build instead
// of being cut short. The base addresses come from the environment (Config).
package libs
