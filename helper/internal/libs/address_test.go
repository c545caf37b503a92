package libs

import (
	"testing"

	"tovrelkit/helper/internal/protocol"
)

func TestEscapeSegment(t *testing.T) {
	cases := []struct{ in, want string }{
		{"lodash-es", "lodash-es"},
		{"@scope/pkg@1.2.3/sub", "@scope%2Fpkg@1.2.3%2Fsub"},
		{"a-_.~$&+:=@Z9", "a-_.~$&+:=@Z9"},
		{"a b?c#d%e\n", "a%20b%3Fc%23d%25e%0A"},
		{"ü", "%C3%BC"},
	}
	for _, c := range cases {
		if got := EscapeSegment(c.in); got != c.want {
			t.Errorf("EscapeSegment(%q) = %q, want %q", c.in, got, c.want)
		}
	}
}

func TestEntryAddress(t *testing.T) {
	const cdn = "https://esm.sh"
	cases := []struct {
		spec protocol.LibSpec
		want string
	}{
		{protocol.LibSpec{Name: "lodash-es", Version: "4.17.21"}, "https://esm.sh/lodash-es@4.17.21?target=es2022"},
		{protocol.LibSpec{Name: "@scope/pkg", Version: "^1.2.0", Subpath: "/sub/path"}, "https://esm.sh/@scope/pkg@^1.2.0/sub/path?target=es2022"},
		// Characters that would end the path, start a fragment or forge an escape are escaped.
		{protocol.LibSpec{Name: "a?b", Version: "1#x", Subpath: "/p%2e%2e"}, "https://esm.sh/a%3Fb@1%23x/p%252e%252e?target=es2022"},
		{protocol.LibSpec{Name: "pkg", Version: "1.0 || 2", Subpath: "/a\tb\r\n"}, "https://esm.sh/pkg@1.0%20||%202/a%09b%0D%0A?target=es2022"},
	}
	for _, c := range cases {
		if got := EntryAddress(cdn, c.spec); got != c.want {
			t.Errorf("EntryAddress(%+v) = %q, want %q", c.spec, got, c.want)
		}
	}
}
