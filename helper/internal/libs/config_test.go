package libs

import (
	"os"
	"path/filepath"
	"testing"
)

func TestConfigFromEnvironment(t *testing.T) {
	cases := []struct {
		name   string
		env    map[string]string
		npmrc  string // written to the home folder's .npmrc when not empty
		wantRe string // registry
		wantCD string // CDN
	}{
		{"defaults", nil, "", "https://registry.yarnpkg.com", "https://esm.sh"},
		{"our own variables win", map[string]string{"TOVRELKIT_NPM_REGISTRY": "http://127.0.0.1:9/reg/", "npm_config_registry": "https://npm.example", "TOVRELKIT_CDN": "http://127.0.0.1:8/"},
			"registry=https://rc.example", "http://127.0.0.1:9/reg", "http://127.0.0.1:8"},
		{"npm's variable before the .npmrc", map[string]string{"npm_config_registry": "https://npm.example/"}, "registry=https://rc.example",
			"https://npm.example", "https://esm.sh"},
		{"the .npmrc's last unscoped registry", nil,
			"; comment\n@scope:registry=https://scoped.example\nregistry = https://first.example\n# registry=https://commented.example\nregistry=\"https://mirror.example/npm/\"\n",
			"https://mirror.example/npm", "https://esm.sh"},
		{"an .npmrc without a registry", nil, "save-exact=true\n", "https://registry.yarnpkg.com", "https://esm.sh"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			home := t.TempDir()
			if c.npmrc != "" {
				if err := os.WriteFile(filepath.Join(home, ".npmrc"), []byte(c.npmrc), 0o644); err != nil {
					t.Fatal(err)
				}
			}
			got := ConfigFromEnvironment(func(k string) string { return c.env[k] }, home)
			if got.Registry != c.wantRe || got.CDN != c.wantCD {
				t.Errorf("config = %+v, want registry %q, CDN %q", got, c.wantRe, c.wantCD)
			}
		})
	}
}
