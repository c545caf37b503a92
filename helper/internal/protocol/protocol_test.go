package protocol

import (
	"bytes"
	"encoding/json"
	"reflect"
	"testing"
)

func TestFromJSON(t *testing.T) {
	cases := []struct {
		json string
		want any
	}{
		{`42`, int64(42)},
		{`-9223372036854775808`, int64(-9223372036854775808)},
		{`9223372036854775808`, 9223372036854775808.0},
		{`1.5`, 1.5},
		{`1e400`, "1e400"},
		{`"7"`, "7"},
		{`true`, true},
		{`null`, nil},
		{`[1, [2.5, "x"], null]`, []any{int64(1), []any{2.5, "x"}, nil}},
		{`{"a": 1}`, map[string]any{"a": json.Number("1")}},
	}
	for _, c := range cases {
		dec := json.NewDecoder(bytes.NewReader([]byte(c.json)))
		dec.UseNumber()
		var v any
		if err := dec.Decode(&v); err != nil {
			t.Fatal(err)
		}
		if got := FromJSON(v); !reflect.DeepEqual(got, c.want) {
			t.Errorf("FromJSON(%s) = %#v, want %#v", c.json, got, c.want)
		}
	}
}

func TestMsgLeavesOutEmptyFields(t *testing.T) {
	cases := []struct {
		msg  Msg
		want string
	}{
		{Msg{Op: "done", ID: "c1"}, `{"op":"done","id":"c1"}`},
		{Msg{Op: "done", ID: "c1", Error: &Error{Kind: "panic", Message: "x"}}, `{"op":"done","id":"c1","error":{"kind":"panic","message":"x"}}`},
		{Msg{Op: "dbres", Req: 3, Result: &DBResult{}}, `{"op":"dbres","req":3,"result":{"columns":null,"rows":null,"hasRows":false,"changes":0,"lastInsertId":0}}`},
	}
	for _, c := range cases {
		got, _ := json.Marshal(c.msg)
		if string(got) != c.want {
			t.Errorf("json of %+v = %s, want %s", c.msg, got, c.want)
		}
	}
}
