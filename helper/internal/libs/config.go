package libs

import (
	"bufio"
	"fmt"
	"net/url"
	"os"
	"path/filepath"
	"strings"
)

// Built-in addresses, used when neither the environment nor the user's npm configuration
// names one.
const (
	DefaultRegistry = "https://registry.yarnpkg.com"
	DefaultCDN      = "https://esm.sh"
)

// Config holds the two base addresses the service talks to, without a trailing "/".
type Config struct {
	Registry string // the npm registry: base + "/" + escaped name + "/latest"
	CDN      string // the ES-module CDN: base + "/" + name + "@" + version + subpath
}

// ConfigFromEnvironment reads the base addresses: the CDN from TOVRELKIT_CDN; the registry
// from TOVRELKIT_NPM_REGISTRY, else npm's own npm_config_registry, else the registry= line of
// home/.npmrc, else the built-in defaults. getenv is os.Getenv outside tests.
func ConfigFromEnvironment(getenv func(string) string, home string) Config {
	registry := getenv("TOVRELKIT_NPM_REGISTRY")
	if registry == "" {
		registry = getenv("npm_config_registry")
	}
	if registry == "" && home != "" {
		registry = npmrcRegistry(filepath.Join(home, ".npmrc"))
	}
	if registry == "" {
		registry = DefaultRegistry
	}
	cdn := getenv("TOVRELKIT_CDN")
	if cdn == "" {
		cdn = DefaultCDN
	}
	return Config{Registry: strings.TrimRight(registry, "/"), CDN: strings.TrimRight(cdn, "/")}
}

// npmrcRegistry is the value of the unscoped registry key of an npm configuration file, or
// "" when the file or the key is missing. Scoped keys (@scope:registry) do not count.
func npmrcRegistry(path string) string {
	f, err := os.Open(path)
	if err != nil {
		return ""
	}
	defer f.Close()
	found := ""
	sc := bufio.NewScanner(f)
	for sc.Scan() {
		line := strings.TrimSpace(sc.Text())
		if line == "" || line[0] == '#' || line[0] == ';' {
			continue
		}
		key, value, ok := strings.Cut(line, "=")
		if !ok || strings.TrimSpace(key) != "registry" {
			continue
		}
		value = strings.TrimSpace(value)
		if len(value) >= 2 && value[0] == '"' && value[len(value)-1] == '"' {
			value = value[1 : len(value)-1]
		}
		found = value // npm takes the last one
	}
	return found
}

// origin is the scheme, host and port of an address, with the default port made explicit,
// so that two spellings of one origin compare equal.
type origin struct{ scheme, host, port string }

func (o origin) String() string { return o.scheme + "://" + o.host + ":" + o.port }

// originOf gives the origin of an absolute http or https address.
func originOf(address string) (origin, error) {
	u, err := url.Parse(address)
	if err != nil {
		return origin{}, err
	}
	return originOfURL(u)
}

func originOfURL(u *url.URL) (origin, error) {
	scheme := strings.ToLower(u.Scheme)
	if (scheme != "http" && scheme != "https") || u.Host == "" {
		return origin{}, fmt.Errorf("%s is not an http or https address", u.Redacted())
	}
	port := u.Port()
	if port == "" {
		port = map[string]string{"http": "80", "https": "443"}[scheme]
	}
	return origin{scheme: scheme, host: strings.ToLower(u.Hostname()), port: port}, nil
}
