// Package php is the WebAssembly host of PHP cells (tovrelkit-helper php): it installs the
// PHP CGI module on request (download, size and digest check), keeps an interpreting engine
// for at once and a compiled one built in the background with an on-disk cache, and runs one
// cell at a time in a fresh module instance that sees only its work folder as /work.
package php

import (
	"os"
	"path/filepath"
	"time"
)

// The module release that PHP cells run.
const (
	Version       = "8.2.6"
	ModuleName    = "php-cgi-" + Version + ".wasm"
	ModuleSize    = 13164411
	DefaultURL    = "https://github.com/vmware-labs/webassembly-language-runtimes/releases/download/php/8.2.6%2B20230714-11be424/php-cgi-8.2.6.wasm"
	DefaultSHA256 = "edb29de7cd80597292670499846db56929af1166459c4a776ef606aef357c93b"
)

// Config says where the runtime lives and where it comes from.
type Config struct {
	Dir    string // the runtime folder: module, partial download, compilation cache
	URL    string // the module's download address
	SHA256 string // the module's expected digest, lower-case hexadecimal
	// Download limits: connecting (and the TLS handshake and the answer's header) and
	// receiving no byte at all. There is no limit on the whole download.
	ConnectTimeout time.Duration
	IdleTimeout    time.Duration
}

// ConfigFromEnvironment reads TOVRELKIT_PHP_URL and TOVRELKIT_PHP_SHA256 over the built-in
// defaults. dir is the runtime folder the application named; when empty, the user's cache
// folder's Tovrelkit/php.
func ConfigFromEnvironment(getenv func(string) string, dir string) Config {
	if dir == "" {
		cache, err := os.UserCacheDir()
		if err != nil {
			cache = os.TempDir()
		}
		dir = filepath.Join(cache, "Tovrelkit", "php")
	}
	c := Config{Dir: dir, URL: getenv("TOVRELKIT_PHP_URL"), SHA256: getenv("TOVRELKIT_PHP_SHA256"),
		ConnectTimeout: 30 * time.Second, IdleTimeout: 60 * time.Second}
	if c.URL == "" {
		c.URL = DefaultURL
	}
	if c.SHA256 == "" {
		c.SHA256 = DefaultSHA256
	}
	return c
}

func (c Config) modulePath() string { return filepath.Join(c.Dir, ModuleName) }
func (c Config) partPath() string   { return c.modulePath() + ".part" }
func (c Config) cacheDir() string   { return filepath.Join(c.Dir, "compiled") }
