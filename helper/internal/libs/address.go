package libs

import (
	"fmt"
	"strings"

	"tovrelkit/helper/internal/protocol"
)

// EscapeSegment escapes text as one URL path segment, the way library keys name cache files
// and package names are put into registry addresses: ASCII letters, digits and
// - _ . ~ $ & + : = @ stay, every other byte becomes "%" and two upper-case hexadecimal
// digits (so the "/" of a scoped name becomes "%2F").
func EscapeSegment(text string) string {
	var b strings.Builder
	for i := 0; i < len(text); i++ {
		c := text[i]
		if isSegmentByte(c) {
			b.WriteByte(c)
		} else {
			fmt.Fprintf(&b, "%%%02X", c)
		}
	}
	return b.String()
}

func isSegmentByte(c byte) bool {
	switch {
	case 'a' <= c && c <= 'z', 'A' <= c && c <= 'Z', '0' <= c && c <= '9':
		return true
	}
	return strings.IndexByte("-_.~$&+:=@", c) >= 0
}

// EntryAddress is the CDN address of a library's entry module: base/name@version+subpath
// with the query target=es2022. The parts keep their "/" and "@" (they are paths on the
// CDN), but "?", "#", "%", white space and control characters are percent-escaped, so that
// no part can end the path early, add to the query or smuggle in an escape of its own.
func EntryAddress(cdn string, spec protocol.LibSpec) string {
	return fmt.Sprintf("%s/%s@%s%s?target=es2022", cdn, escapeEntryPart(spec.Name),
		escapeEntryPart(spec.Version), escapeEntryPart(spec.Subpath))
}

func escapeEntryPart(text string) string {
	var b strings.Builder
	for i := 0; i < len(text); i++ {
		c := text[i]
		switch {
		case c == '?' || c == '#' || c == '%' || c == ' ' || c < 0x20 || c == 0x7f:
			fmt.Fprintf(&b, "%%%02X", c)
		default:
			b.WriteByte(c)
		}
	}
	return b.String()
}
