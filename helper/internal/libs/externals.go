package libs

import (
	"context"
	"encoding/json"
	"net/url"
	"regexp"
	"sort"
	"strings"
	"sync"

	"tovrelkit/helper/internal/protocol"
)

// Which imports a build leaves to the page.
//
// A page loads every library a cell imports as a module of its own, through its import map. If
// each module carried its own copy of the packages it uses, "preact/hooks" would talk to a
// private preact and not to the one a cell renders with (and react-dom to a private react), so a
// build keeps these imports out of its module as bare imports, and the page's import map supplies
// them:
//
//   - a build of a path inside a package (X/sub) keeps the package's root X external;
//   - every build keeps external the imports that the CDN leads to another package's root or to a
//     path inside another package.
//
// The rule depends only on the library being built and on what the CDN serves, never on the
// document, so one library key gives one module everywhere. Each external is recorded as the key
// of the library that supplies it: the own root at the build's version, another package at the
// version the CDN chose for it. The page's side (ResolveLibs) resolves a pinned package at its
// pinned version and any other at the recorded one.
//
// An import is recognised in two shapes. A bare import ("preact", "internmap/sub"), as a CDN that
// serves package files unchanged leaves it: the other package's entry answer tells its version.
// An absolute path [/prefix]/name@version/... (as esm.sh rewrites bare imports): it is the
// package's root when it is the one file that the entry answer /name@version?target=es2022
// re-exports. Only entry answers that consist of re-exports of one file are trusted; an import
// that matches neither shape (a polyfill, an internal chunk, an entry answer that is a whole
// module) is bundled as before. One package met at two versions in one build is bundled at both.

// externalsHeaderStart and externalsHeaderEnd frame the first line of every module built under
// this rule: a JSON array of the keys of its externals, sorted ("[]" when it has none). The line
// marks the module format too: a module without it was built self-contained.
const (
	externalsHeaderStart = "/* tovrelkit:externals "
	externalsHeaderEnd   = " */\n"
)

// externalsHeader is the first line of a module with the external keys (sorted).
func externalsHeader(keys []string) string {
	sorted := append([]string{}, keys...)
	sort.Strings(sorted)
	data, _ := json.Marshal(sorted) // a list of strings always encodes
	// A key holding "*/" must not end the comment early; "\/" is the same text in JSON.
	return externalsHeaderStart + strings.ReplaceAll(string(data), "*/", `*\/`) + externalsHeaderEnd
}

// externals decides, during one build, which imports stay bare and records them. Safe for
// concurrent use: the bundler resolves imports from several goroutines.
type externals struct {
	ctx   context.Context
	cdn   string
	spec  protocol.LibSpec
	fetch FetchFunc

	bundled map[string]bool // specifiers never kept external in this build (read only)

	mu        sync.Mutex
	entries   map[string]*entryAnswer // GUARDED_BY(mu): by entry address
	keys      map[string]string       // GUARDED_BY(mu): external specifier -> key of its library
	conflicts map[string]bool         // GUARDED_BY(mu): specifiers met with two different keys
}

// entryAnswer is what an entry address re-exports: the address of its one file, or "" when the
// answer is not a plain re-export of one file (or could not be fetched).
type entryAnswer struct {
	once   sync.Once
	target string
}

// newExternals starts the decisions of one build; the specifiers in bundled are never kept
// external.
func newExternals(ctx context.Context, cdn string, spec protocol.LibSpec, fetch FetchFunc, bundled map[string]bool) *externals {
	return &externals{ctx: ctx, cdn: cdn, spec: spec, fetch: fetch, bundled: bundled,
		entries: map[string]*entryAnswer{}, keys: map[string]string{}, conflicts: map[string]bool{}}
}

// external gives the bare specifier under which the import of path (found in the module at
// importer) stays external, or false when it is bundled.
func (e *externals) external(importer, path string) (string, bool) {
	if isBareImport(path) {
		return e.bareExternal(path)
	}
	address, err := resolveImport(importer, path)
	if err != nil {
		return "", false
	}
	return e.rootExternal(address)
}

// bareExternal: the own root of a subpath build, or another package whose entry answer names
// its version.
func (e *externals) bareExternal(specifier string) (string, bool) {
	name, subpath := SplitSpecifier(specifier)
	if name == e.spec.Name {
		if subpath == "" && e.spec.Subpath != "" {
			return e.record(name, name+"@"+e.spec.Version)
		}
		return "", false
	}
	target := e.entryTarget(entryAddressOf(e.cdn, name, "", subpath))
	version, ok := versionInPath(e.cdn, target, name)
	if !ok {
		return "", false
	}
	return e.record(name+subpath, name+"@"+version+subpath)
}

// rootExternal: an absolute address /name@version/... that is the root file of the package
// (the own package's only when the build is of a subpath).
func (e *externals) rootExternal(address string) (string, bool) {
	path, ok := pathOnCDN(e.cdn, address)
	if !ok {
		return "", false
	}
	name, version, rest, ok := splitVersionedPath(path)
	if !ok || rest == "" || (name == e.spec.Name && e.spec.Subpath == "") {
		return "", false
	}
	if e.entryTarget(entryAddressOf(e.cdn, name, version, "")) != address {
		return "", false
	}
	if name == e.spec.Name {
		return e.record(name, name+"@"+e.spec.Version)
	}
	return e.record(name, name+"@"+version)
}

// record keeps specifier external as the key's library. The page supplies one module per
// specifier, so a specifier met with two keys (one package at two versions) is a conflict: the
// build is made again with it bundled (conflictingSpecifiers), whichever import the bundler
// happened to resolve first.
func (e *externals) record(specifier, key string) (string, bool) {
	if e.bundled[specifier] {
		return "", false
	}
	e.mu.Lock()
	defer e.mu.Unlock()
	if known, taken := e.keys[specifier]; taken && known != key {
		e.conflicts[specifier] = true
		return "", false
	}
	e.keys[specifier] = key
	return specifier, true
}

// conflictingSpecifiers adds the specifiers met with two keys to bundled; false when there
// were none.
func (e *externals) conflictingSpecifiers(bundled map[string]bool) bool {
	e.mu.Lock()
	defer e.mu.Unlock()
	for specifier := range e.conflicts {
		bundled[specifier] = true
	}
	return len(e.conflicts) > 0
}

// recordedKeys lists the keys of the externals recorded so far.
func (e *externals) recordedKeys() []string {
	e.mu.Lock()
	defer e.mu.Unlock()
	keys := make([]string, 0, len(e.keys))
	for _, key := range e.keys {
		keys = append(keys, key)
	}
	return keys
}

// entryTarget fetches an entry address once per build and gives the one file it re-exports.
func (e *externals) entryTarget(address string) string {
	e.mu.Lock()
	entry := e.entries[address]
	if entry == nil {
		entry = &entryAnswer{}
		e.entries[address] = entry
	}
	e.mu.Unlock()
	entry.once.Do(func() {
		// A failure here only means the import is bundled: the bundler then fetches it itself
		// and reports its own failure.
		if body, err := e.fetch(e.ctx, address); err == nil {
			entry.target = reExportedFile(e.cdn, address, string(body))
		}
	})
	return entry.target
}

// isBareImport: a package name, not a relative path, an absolute path or an address.
func isBareImport(path string) bool {
	return path != "" && !strings.HasPrefix(path, "/") && !strings.HasPrefix(path, ".") && !strings.Contains(path, "://")
}

// SplitSpecifier cuts a module specifier into package name and subpath: "@scope/name/sub" gives
// "@scope/name" and "/sub", "name" gives "name" and "".
func SplitSpecifier(specifier string) (name, subpath string) {
	pieces := strings.SplitN(specifier, "/", 3)
	if strings.HasPrefix(specifier, "@") && len(pieces) >= 2 {
		name = pieces[0] + "/" + pieces[1]
		if len(pieces) == 3 {
			subpath = "/" + pieces[2]
		}
		return name, subpath
	}
	name, rest, found := strings.Cut(specifier, "/")
	if found {
		subpath = "/" + rest
	}
	return name, subpath
}

// entryAddressOf is a package's entry address on the CDN; without a version the CDN picks one
// (and redirects to it).
func entryAddressOf(cdn, name, version, subpath string) string {
	if version == "" {
		return cdn + "/" + escapeEntryPart(name) + escapeEntryPart(subpath) + "?target=es2022"
	}
	return EntryAddress(cdn, protocol.LibSpec{Name: name, Version: version, Subpath: subpath})
}

// reExportStatement is one statement of an entry answer that only re-exports:
// export * from "T", export { default } from "T", export { a, b as c } from "T".
var reExportStatement = regexp.MustCompile(`^export\s*(\*|\{[\w\s,$]*\})\s*from\s*"([^"\\]+)"$`)

var blockComment = regexp.MustCompile(`(?s)/\*.*?\*/`)

// reExportedFile gives the address of the one file an entry answer (fetched from entry)
// re-exports, or "" when the answer is anything else (another statement, two files, a path that
// is not absolute on the CDN).
func reExportedFile(cdn, entry, body string) string {
	target := ""
	for _, statement := range strings.Split(blockComment.ReplaceAllString(body, ""), ";") {
		statement = strings.TrimSpace(statement)
		if statement == "" {
			continue
		}
		m := reExportStatement.FindStringSubmatch(statement)
		if m == nil || !strings.HasPrefix(m[2], "/") || strings.HasPrefix(m[2], "//") || (target != "" && m[2] != target) {
			return ""
		}
		target = m[2]
	}
	if target == "" {
		return ""
	}
	// Written as the bundler resolves the same import, so that the two compare.
	address, err := resolveImport(entry, target)
	if _, onCDN := pathOnCDN(cdn, address); err != nil || !onCDN {
		return ""
	}
	return address
}

// pathOnCDN gives the path (with query) of an address on the CDN, or false for any other.
func pathOnCDN(cdn, address string) (string, bool) {
	rest, ok := strings.CutPrefix(address, cdn)
	if !ok || !strings.HasPrefix(rest, "/") {
		return "", false
	}
	return rest, true
}

// versionInPath gives the version of the address /name@version/... on the CDN.
func versionInPath(cdn, address, name string) (string, bool) {
	path, ok := pathOnCDN(cdn, address)
	if !ok {
		return "", false
	}
	found, version, _, ok := splitVersionedPath(path)
	if !ok || found != name {
		return "", false
	}
	return version, true
}

// splitVersionedPath cuts /name@version[/rest] (a scoped name has two segments); rest keeps its
// "/". One leading segment without "@" is passed over, as CDNs put a build prefix before the
// package (esm.sh's /v135/ or /stable/). The version is unescaped; a path without a version, or
// with a query, does not split.
func splitVersionedPath(path string) (name, version, rest string, ok bool) {
	if strings.ContainsAny(path, "?#") {
		return "", "", "", false
	}
	path = strings.TrimPrefix(path, "/")
	if prefix, after, found := strings.Cut(path, "/"); found && !strings.Contains(prefix, "@") {
		path = after
	}
	segments := strings.SplitN(path, "/", 3)
	first, restAt, scope := segments[0], 1, 0
	if strings.HasPrefix(first, "@") {
		if len(segments) < 2 {
			return "", "", "", false
		}
		first, restAt, scope = first+"/"+segments[1], 2, len(first)+1
	}
	// The version's "@" follows the name (after the scope's "/" for a scoped name).
	at := strings.LastIndex(first, "@")
	if at <= scope || at == len(first)-1 {
		return "", "", "", false
	}
	if len(segments) > restAt {
		rest = "/" + strings.Join(segments[restAt:], "/")
	}
	version, err := url.PathUnescape(first[at+1:])
	if err != nil {
		return "", "", "", false
	}
	return first[:at], version, rest, true
}
