package libs

import (
	"context"
	"fmt"
	"net/http"
	"net/http/httptest"
	"net/url"
	"sync/atomic"
	"testing"
)

func TestFetcher_OnlyTheCDNsOrigin(t *testing.T) {
	cases := []struct {
		base, address string
		allowed       bool
	}{
		{"https://esm.sh", "https://esm.sh/react@18?target=es2022", true},
		{"https://esm.sh", "https://ESM.sh:443/react", true},
		{"https://esm.sh/", "http://esm.sh/react", false}, // never down from https to http
		{"https://esm.sh", "https://esm.sh:8443/react", false},
		{"https://esm.sh", "https://cdn.esm.sh/react", false},
		{"https://esm.sh", "https://127.0.0.1/", false},
		{"http://127.0.0.1:8080", "http://127.0.0.1:8080/x.js", true},
		{"http://127.0.0.1:8080", "http://localhost:8080/x.js", false},
		{"http://127.0.0.1:8080", "http://127.0.0.1:8081/x.js", false},
		{"http://127.0.0.1:8080", "file:///etc/passwd", false},
		{"http://127.0.0.1:8080", "data:text/javascript,export default 1", false},
	}
	for _, c := range cases {
		f, err := NewFetcher(c.base)
		if err != nil {
			t.Fatal(err)
		}
		u, err := url.Parse(c.address)
		if err != nil {
			t.Fatal(err)
		}
		err = f.allowed(u)
		if (err == nil) != c.allowed || (err != nil && err.Error() != c.address+": refused: only addresses of the CDN "+f.cdn.String()+" are fetched") {
			t.Errorf("allowed(%q) on the CDN %q: %v; want allowed %v (a refusal names the address)", c.address, c.base, err, c.allowed)
		}
	}
	for _, base := range []string{"", "esm.sh", "ftp://esm.sh", "https://"} {
		if _, err := NewFetcher(base); err == nil {
			t.Errorf("NewFetcher(%q) accepted an address that is not http(s) with a host", base)
		}
	}
}

func TestFetcher_Answers(t *testing.T) {
	var userAgents atomic.Value
	mux := http.NewServeMux()
	mux.HandleFunc("/ok", func(w http.ResponseWriter, r *http.Request) {
		userAgents.Store(r.UserAgent())
		fmt.Fprint(w, "export default 1;")
	})
	mux.HandleFunc("/moved", func(w http.ResponseWriter, r *http.Request) { http.Redirect(w, r, "/ok", http.StatusMovedPermanently) })
	mux.HandleFunc("/gone", func(w http.ResponseWriter, r *http.Request) { http.Error(w, "no", http.StatusGone) })
	mux.HandleFunc("/limit", func(w http.ResponseWriter, r *http.Request) { w.Write(make([]byte, 1<<20)) })
	mux.HandleFunc("/over", func(w http.ResponseWriter, r *http.Request) { w.Write(make([]byte, 1<<20+1)) })
	mux.HandleFunc("/over-streamed", func(w http.ResponseWriter, r *http.Request) {
		for range 5 { // no length announced: the limit holds while reading
			w.Write(make([]byte, 300<<10))
			w.(http.Flusher).Flush()
		}
	})
	server := httptest.NewServer(mux)
	defer server.Close()
	f, err := NewFetcher(server.URL)
	if err != nil {
		t.Fatal(err)
	}
	f.maxBytes = 1 << 20
	cases := []struct {
		path     string
		wantBody string // or, for "", wantErr
		wantLen  int
		wantErr  string
	}{
		{path: "/ok", wantBody: "export default 1;"},
		{path: "/moved", wantBody: "export default 1;"},
		{path: "/gone", wantErr: server.URL + "/gone: 410 Gone"},
		{path: "/limit", wantLen: 1 << 20},
		{path: "/over", wantErr: server.URL + "/over: larger than 1 MiB"},
		{path: "/over-streamed", wantErr: server.URL + "/over-streamed: larger than 1 MiB"},
	}
	for _, c := range cases {
		body, err := f.Fetch(context.Background(), server.URL+c.path)
		switch {
		case c.wantErr != "":
			if err == nil || err.Error() != c.wantErr {
				t.Errorf("Fetch(%s) = %d bytes, %v; want the error %q", c.path, len(body), err, c.wantErr)
			}
		case err != nil:
			t.Errorf("Fetch(%s): %v", c.path, err)
		case c.wantBody != "" && string(body) != c.wantBody, c.wantLen != 0 && len(body) != c.wantLen:
			t.Errorf("Fetch(%s) = %d bytes %.40q", c.path, len(body), body)
		}
	}
	if ua := userAgents.Load(); ua != UserAgent {
		t.Errorf("User-Agent %q, want %q", ua, UserAgent)
	}
}
