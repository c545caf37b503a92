package libs

import (
	"context"
	"encoding/json"
	"fmt"
	"net/http"
)

// Registry asks an npm registry for the latest versions of packages. Safe for concurrent use.
type Registry struct {
	base   string
	client *http.Client
}

// NewRegistry makes a registry client for the base address (without a trailing "/").
func NewRegistry(base string) *Registry {
	return &Registry{base: base, client: &http.Client{Timeout: RequestTimeLimit}}
}

// Latest gives the version the registry calls latest for the package name: a GET of
// base/escaped-name/latest. Status 404 is the error `package "name" not found`; another
// status other than 200 is "registry: status line"; an answer that is not a JSON object
// with a text member version is an error too, so a caller never pins an empty version.
func (r *Registry) Latest(ctx context.Context, name string) (string, error) {
	if name == "" || name == "." || name == ".." {
		// These would name the registry's own folders, not a package.
		return "", fmt.Errorf("package %q not found", name)
	}
	address := r.base + "/" + EscapeSegment(name) + "/latest"
	req, err := http.NewRequestWithContext(ctx, http.MethodGet, address, nil)
	if err != nil {
		return "", err
	}
	resp, err := r.client.Do(req)
	if err != nil {
		return "", err
	}
	defer resp.Body.Close()
	switch resp.StatusCode {
	case http.StatusOK:
	case http.StatusNotFound:
		return "", fmt.Errorf("package %q not found", name)
	default:
		return "", fmt.Errorf("registry: %s", resp.Status)
	}
	body, err := readAtMost(resp.Body, MaxFetchBytes, address)
	if err != nil {
		return "", err
	}
	var doc map[string]json.RawMessage
	if err := json.Unmarshal(body, &doc); err != nil {
		return "", fmt.Errorf("registry: %s: %w", address, err)
	}
	var version string
	if raw, ok := doc["version"]; !ok || json.Unmarshal(raw, &version) != nil || version == "" {
		return "", fmt.Errorf("registry: no version text in the answer for %q", name)
	}
	return version, nil
}
