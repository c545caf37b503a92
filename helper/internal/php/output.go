package php

import (
	"math"
	"regexp"
	"strconv"
	"strings"
	"sync"

	"tovrelkit/helper/internal/protocol"
)

// Output bounds: the user sees at most the first maxOutput bytes, like a Go cell, and the
// last tailBytes are kept as well so that an error line printed at the end is still found.
const (
	maxOutput = 1 << 20
	tailBytes = 64 << 10
)

// cutNotice closes an output that was cut, on a line of its own.
const cutNotice = "[output cut: the cell wrote more than 1 MiB]"

// errorLine finds PHP's parse and fatal error lines in both their display and log forms.
var errorLine = regexp.MustCompile(`(?m)^(?:PHP )?(Parse error|Fatal error): +(.*?) in /work/cell\.php(?: on line |:)(\d+)`)

// boundedOutput collects standard output and standard error in write order, keeping the
// first maxOutput bytes and a ring of the last tailBytes once the head is full.
type boundedOutput struct {
	mu   sync.Mutex
	head []byte
	tail []byte // ring buffer of tailBytes, written at pos
	pos  int
	full bool // the ring has wrapped
	cut  bool
}

func (o *boundedOutput) Write(p []byte) (int, error) {
	o.mu.Lock()
	defer o.mu.Unlock()
	n := len(p)
	if room := maxOutput - len(o.head); room > 0 {
		take := min(room, len(p))
		o.head = append(o.head, p[:take]...)
		p = p[take:]
	}
	if len(p) == 0 {
		return n, nil
	}
	o.cut = true
	if o.tail == nil {
		o.tail = make([]byte, tailBytes)
	}
	if len(p) >= tailBytes {
		p = p[len(p)-tailBytes:]
	}
	for len(p) > 0 {
		c := copy(o.tail[o.pos:], p)
		p = p[c:]
		o.pos += c
		if o.pos == tailBytes {
			o.pos, o.full = 0, true
		}
	}
	return n, nil
}

// lastBytes is the tail in write order.
func (o *boundedOutput) lastBytes() []byte {
	if !o.full {
		return o.tail[:o.pos]
	}
	return append(append([]byte(nil), o.tail[o.pos:]...), o.tail[:o.pos]...)
}

// report fills the output fields of a run report: the head as valid UTF-8 (invalid bytes
// become U+FFFD) with the cut notice when cut, and the first PHP error line of the head, else
// of the tail.
func (o *boundedOutput) report(r *protocol.PHPRunReport) {
	o.mu.Lock()
	defer o.mu.Unlock()
	text := strings.ToValidUTF8(string(o.head), "\uFFFD")
	r.PHPError = findErrorLine(text)
	if o.cut {
		r.Cut = true
		if !strings.HasSuffix(text, "\n") {
			text += "\n"
		}
		text += cutNotice + "\n"
		if r.PHPError == nil {
			tail := strings.ToValidUTF8(string(o.lastBytes()), "\uFFFD")
			// The ring may start inside a line; only whole lines count.
			if i := strings.IndexByte(tail, '\n'); i >= 0 {
				r.PHPError = findErrorLine(tail[i+1:])
			}
		}
	}
	r.Output = text
}

func findErrorLine(text string) *protocol.PHPErrorLine {
	m := errorLine.FindStringSubmatch(text)
	if m == nil {
		return nil
	}
	return &protocol.PHPErrorLine{Type: m[1], Message: m[2], Line: saturatedLine(m[3])}
}

// saturatedLine reads a line number; one too large to read becomes the largest int32, which
// every reader of the reply can hold.
func saturatedLine(digits string) int64 {
	n, err := strconv.ParseInt(digits, 10, 64)
	if err != nil || n > math.MaxInt32 {
		return math.MaxInt32
	}
	return n
}
