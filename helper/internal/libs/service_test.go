package libs

import (
	"bufio"
	"encoding/json"
	"fmt"
	"io"
	"net/http/httptest"
	"strings"
	"testing"

	"tovrelkit/helper/internal/libs/fakecdn"
)

func TestService_AnswersEveryRequestByID(t *testing.T) {
	_, cdn := startCDN(t)
	registry := httptest.NewServer(fakecdn.NewRegistry(fixtureModules))
	defer registry.Close()
	service := NewService(Config{Registry: registry.URL, CDN: cdn.URL})

	lines := []string{
		`{"id":1,"op":"latest","name":"preact"}`,
		`{"id":2,"op":"latest","name":"left-pad"}`,
		`{"id":3,"op":"bundle","spec":{"name":"d3-array","version":"` + d3Version + `","subpath":""}}`,
		`{"id":4,"op":"bundle","spec":{"name":"d3-array","version":"9.9.9","subpath":""}}`,
		`{"id":5,"op":"bundle"}`,
		`{"id":6,"op":"frobnicate"}`,
		`{"id":7,"op":`,
	}
	replies := serve(t, service, lines)
	want := map[int64]func(map[string]any) bool{
		1: func(r map[string]any) bool { return r["version"] == preactVersion && r["error"] == nil },
		2: func(r map[string]any) bool { return r["error"] == `package "left-pad" not found` },
		3: func(r map[string]any) bool {
			m, _ := r["module"].(string)
			return r["error"] == nil && strings.Contains(m, "InternMap")
		},
		4: func(r map[string]any) bool {
			return r["error"] == cdn.URL+"/d3-array@9.9.9?target=es2022: 404 Not Found" && r["module"] == nil
		},
		5: func(r map[string]any) bool { return r["fail"] == "bundle: no spec" },
		6: func(r map[string]any) bool { return r["fail"] == "unknown op frobnicate" },
		0: func(r map[string]any) bool {
			return strings.HasPrefix(fmt.Sprint(r["fail"]), "cannot decode request: ")
		},
	}
	if len(replies) != len(want) {
		t.Fatalf("%d distinct replies, want %d: %v", len(replies), len(want), replies)
	}
	for id, ok := range want {
		if !ok(replies[id]) {
			t.Errorf("reply %d = %.300v", id, replies[id])
		}
	}
}

func TestService_ModuleTooLargeToReply(t *testing.T) {
	_, cdn := startCDN(t)
	service := NewService(Config{Registry: "http://127.0.0.1:1", CDN: cdn.URL})
	service.maxModule = 64 << 10 // lodash-es minified is about 95 KiB, preact about 11 KiB
	replies := serve(t, service, []string{
		`{"id":1,"op":"bundle","spec":{"name":"lodash-es","version":"` + lodashVersion + `","subpath":""}}`,
		`{"id":2,"op":"bundle","spec":{"name":"preact","version":"` + preactVersion + `","subpath":""}}`,
	})
	wantPrefix := "the module built for " + cdn.URL + "/lodash-es@" + lodashVersion + "?target=es2022 is too large: "
	if got, _ := replies[1]["error"].(string); !strings.HasPrefix(got, wantPrefix) || !strings.HasSuffix(got, " bytes, at most 65536") || replies[1]["module"] != nil {
		t.Errorf("reply 1 = %.200v, want an error beginning %q", replies[1], wantPrefix)
	}
	if m, _ := replies[2]["module"].(string); len(m) == 0 || replies[2]["error"] != nil {
		t.Errorf("reply 2 = %.200v, want preact's module", replies[2])
	}
}

func TestService_UnusableCDNAddress(t *testing.T) {
	service := NewService(Config{Registry: "http://127.0.0.1:1", CDN: "esm.sh"})
	replies := serve(t, service, []string{`{"id":1,"op":"bundle","spec":{"name":"a","version":"1","subpath":""}}`})
	if got := replies[1]["error"]; got != "the CDN address: esm.sh is not an http or https address" {
		t.Errorf("error %q", got)
	}
}

// serve runs the service over pipes with the lines as its input and gives its replies by id.
func serve(t *testing.T, service *Service, lines []string) map[int64]map[string]any {
	t.Helper()
	outR, outW := io.Pipe()
	go func() {
		_ = service.Serve(strings.NewReader(strings.Join(lines, "\n")+"\n"), outW)
		outW.Close()
	}()
	replies := map[int64]map[string]any{}
	sc := bufio.NewScanner(outR)
	sc.Buffer(nil, 16<<20)
	for sc.Scan() {
		var r map[string]any
		if err := json.Unmarshal(sc.Bytes(), &r); err != nil {
			t.Fatalf("reply %.200q is not one JSON object: %v", sc.Text(), err)
		}
		id, _ := r["id"].(float64)
		replies[int64(id)] = r
	}
	return replies
}
