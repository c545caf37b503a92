package gotools

import (
	"bufio"
	"encoding/json"
	"fmt"
	"io"
	"reflect"
	"strings"
	"testing"
)

func TestServeAnswersEveryRequestByID(t *testing.T) {
	var lines []string
	for i := 1; i <= 20; i++ {
		lines = append(lines, fmt.Sprintf(`{"id":%d,"op":"check","sources":[{"id":"a","code":"import \"fmt\"\nx := %d"},{"id":"b","code":"y := x\nvar z string\nz = y"}]}`, i, i))
	}
	lines = append(lines,
		`{"id":100,"op":"format","code":"x:=1"}`,
		`{"id":101,"op":"format","code":"x := ("}`,
		`{"id":102,"op":"frobnicate"}`,
		`not json`,
		`{"id":103,"op":"check","sources":[]}`,
	)
	inR, inW := io.Pipe()
	outR, outW := io.Pipe()
	go func() {
		_ = Serve(inR, outW)
		outW.Close()
	}()
	go func() {
		for _, l := range lines {
			io.WriteString(inW, l+"\n")
		}
		inW.Close()
	}()
	replies := map[int64]map[string]any{}
	sc := bufio.NewScanner(outR)
	for sc.Scan() {
		var r map[string]any
		if err := json.Unmarshal(sc.Bytes(), &r); err != nil {
			t.Fatalf("reply %q is not one JSON object: %v", sc.Text(), err)
		}
		replies[int64(r["id"].(float64))] = r
	}
	if len(replies) != 25 {
		t.Fatalf("got %d distinct replies, want 25: %v", len(replies), replies)
	}
	wantDiag := []any{map[string]any{"line": 3.0, "column": 5.0, "message": "cannot use y (variable of type int) as string value in assignment", "soft": false}}
	for i := int64(1); i <= 20; i++ {
		if !reflect.DeepEqual(replies[i]["diags"], wantDiag) {
			t.Errorf("check %d: %v", i, replies[i])
		}
	}
	if r := replies[100]; r["code"] != "x := 1\n" || r["error"] != "" {
		t.Errorf("format reply %v", r)
	}
	if r := replies[101]; r["code"] != "x := (" || r["error"] == "" {
		t.Errorf("failed format reply %v, want the code unchanged and an error", r)
	}
	if r := replies[102]; !strings.Contains(fmt.Sprint(r["fail"]), "frobnicate") {
		t.Errorf("unknown op reply %v", r)
	}
	if r := replies[0]; r["fail"] == nil {
		t.Errorf("undecodable request reply %v", r)
	}
	if r := replies[103]; !reflect.DeepEqual(r["diags"], []any{}) {
		t.Errorf("empty check reply %v, want diags []", r)
	}
}
