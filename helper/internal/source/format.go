package source

import (
	"go/format"
	"strings"
)

// Format formats cell source with the Go formatter. When the text as a whole is neither a
// file nor a list of declarations nor a list of statements, it is formatted part by part
// (imports, declarations, statements); a part the formatter refuses makes Format fail with
// the formatter's error. The result ends with exactly one line feed.
func Format(text string) (string, error) {
	if out, err := format.Source([]byte(text)); err == nil {
		return strings.TrimRight(string(out), "\n") + "\n", nil
	}
	parts := splitParts(text)
	var out strings.Builder
	// Text ahead of the first part (a leading comment) belongs to no part; it is kept in
	// front rather than lost.
	rest := 0
	for _, p := range parts {
		rest += len(p)
	}
	if lead := strings.TrimSpace(text[:len(text)-rest]); lead != "" {
		out.WriteString(lead + "\n")
	}
	for i, part := range parts {
		trimmed := strings.TrimSpace(part)
		if trimmed == "" {
			continue
		}
		formatted, err := format.Source([]byte(trimmed))
		if err != nil {
			return text, err
		}
		if out.Len() > 0 && i > 0 {
			prev := parts[i-1]
			if strings.HasPrefix(strings.TrimSpace(prev), "import") ||
				strings.HasSuffix(strings.TrimRight(prev, " \t"), "\n\n") {
				out.WriteString("\n")
			}
		}
		out.WriteString(strings.TrimRight(string(formatted), "\n"))
		out.WriteString("\n")
	}
	result := strings.TrimRight(out.String(), "\n") + "\n"
	return result, nil
}
