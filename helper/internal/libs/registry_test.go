package libs

import (
	"context"
	"net/http"
	"net/http/httptest"
	"sync"
	"testing"

	"tovrelkit/helper/internal/libs/fakecdn"
)

func TestRegistry_Latest(t *testing.T) {
	requireFixtures(t)
	fake := fakecdn.NewRegistry(fixtureModules)
	fake.Answers = map[string]struct {
		Status int
		Body   string
	}{
		"@scope/pkg":   {200, `{"name":"@scope/pkg","version":"2.0.0-beta.1"}`},
		"broken":       {200, `<html>`},
		"no-version":   {200, `{"name":"no-version"}`},
		"number":       {200, `{"version":2}`},
		"empty":        {200, `{"version":""}`},
		"down":         {503, `busy`},
		"not-an-array": {200, `["1.0.0"]`},
	}
	var pathsMu sync.Mutex
	var paths []string
	server := httptest.NewServer(http.HandlerFunc(func(w http.ResponseWriter, r *http.Request) {
		pathsMu.Lock()
		paths = append(paths, r.URL.EscapedPath())
		pathsMu.Unlock()
		fake.ServeHTTP(w, r)
	}))
	defer server.Close()
	registry := NewRegistry(server.URL)
	cases := []struct{ name, want, wantErr string }{
		{name: "lodash-es", want: lodashVersion},
		{name: "d3-array", want: d3Version},
		{name: "@scope/pkg", want: "2.0.0-beta.1"},
		{name: "no-such-package", wantErr: `package "no-such-package" not found`},
		{name: "..", wantErr: `package ".." not found`},
		{name: "down", wantErr: "registry: 503 Service Unavailable"},
		{name: "broken", wantErr: "registry: " + server.URL + "/broken/latest: invalid character '<' looking for beginning of value"},
		{name: "not-an-array", wantErr: "registry: " + server.URL + "/not-an-array/latest: json: cannot unmarshal array into Go value of type map[string]json.RawMessage"},
		{name: "no-version", wantErr: `registry: no version text in the answer for "no-version"`},
		{name: "number", wantErr: `registry: no version text in the answer for "number"`},
		{name: "empty", wantErr: `registry: no version text in the answer for "empty"`},
	}
	for _, c := range cases {
		got, err := registry.Latest(context.Background(), c.name)
		if c.wantErr != "" {
			if err == nil || err.Error() != c.wantErr {
				t.Errorf("Latest(%q) = %q, %v; want the error %q", c.name, got, err, c.wantErr)
			}
		} else if err != nil || got != c.want {
			t.Errorf("Latest(%q) = %q, %v; want %q", c.name, got, err, c.want)
		}
	}
	// The scoped name travels as one path segment.
	found := false
	for _, p := range paths {
		found = found || p == "/@scope%2Fpkg/latest"
	}
	if !found {
		t.Errorf("registry paths %q, want /@scope%%2Fpkg/latest among them", paths)
	}
}
