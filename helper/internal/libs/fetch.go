package libs

import (
	"context"
	"errors"
	"fmt"
	"io"
	"net/http"
	"net/url"
	"time"
)

// The limits of one request: the whole exchange, and the size of a fetched file. A larger
// file fails the fetch rather than being bundled cut short (and cached for ever).
const (
	RequestTimeLimit = 60 * time.Second
	MaxFetchBytes    = 50 << 20
)

// UserAgent is sent with every request to the CDN; some CDNs choose what they serve by it.
const UserAgent = "Mozilla/5.0 (TovrelKit) AppleWebKit/537.36 Chrome/130 Safari/537.36"

// Fetcher gets files from the CDN, and only from there: an address whose origin (scheme,
// host, port) is not the CDN's is refused before any request, and so is a redirect that
// leaves the origin (which also rules out a step down from https to http). Package code
// relayed by the CDN therefore cannot make the application fetch from loopback, the local
// network or any other host and hand the answer to a page. Safe for concurrent use.
type Fetcher struct {
	cdn      origin
	client   *http.Client
	maxBytes int64
}

// NewFetcher makes a fetcher for the CDN at base; it fails when base is not an absolute
// http or https address.
func NewFetcher(base string) (*Fetcher, error) {
	cdn, err := originOf(base)
	if err != nil {
		return nil, fmt.Errorf("the CDN address: %w", err)
	}
	f := &Fetcher{cdn: cdn, maxBytes: MaxFetchBytes}
	transport := http.DefaultTransport.(*http.Transport).Clone()
	// The bundler asks for hundreds of modules at once; keep their connections for reuse.
	transport.MaxIdleConnsPerHost = 64
	f.client = &http.Client{
		Transport: transport,
		Timeout:   RequestTimeLimit,
		CheckRedirect: func(req *http.Request, via []*http.Request) error {
			if len(via) >= 10 {
				return errors.New("stopped after 10 redirects")
			}
			return f.allowed(req.URL)
		},
	}
	return f, nil
}

// allowed fails, naming the address, when u is not on the CDN's origin.
func (f *Fetcher) allowed(u *url.URL) error {
	if o, err := originOfURL(u); err != nil || o != f.cdn {
		return fmt.Errorf("%s: refused: only addresses of the CDN %s are fetched", u.Redacted(), f.cdn)
	}
	return nil
}

// Fetch gets one file. Status 200 gives the body; any other status the error
// "address: status line"; a body larger than the limit, a refused address or redirect, a
// transport failure or the time limit an error naming the address.
func (f *Fetcher) Fetch(ctx context.Context, address string) ([]byte, error) {
	u, err := url.Parse(address)
	if err != nil {
		return nil, err
	}
	if err := f.allowed(u); err != nil {
		return nil, err
	}
	req, err := http.NewRequestWithContext(ctx, http.MethodGet, address, nil)
	if err != nil {
		return nil, err
	}
	req.Header.Set("User-Agent", UserAgent)
	resp, err := f.client.Do(req)
	if err != nil {
		return nil, err
	}
	defer resp.Body.Close()
	if resp.StatusCode != http.StatusOK {
		return nil, fmt.Errorf("%s: %s", address, resp.Status)
	}
	return readAtMost(resp.Body, f.maxBytes, address)
}

// readAtMost reads a whole body of at most limit bytes; a longer one is an error naming the
// address (the rest is not read).
func readAtMost(body io.Reader, limit int64, address string) ([]byte, error) {
	data, err := io.ReadAll(io.LimitReader(body, limit+1))
	if err != nil {
		return nil, fmt.Errorf("%s: %w", address, err)
	}
	if int64(len(data)) > limit {
		return nil, fmt.Errorf("%s: larger than %d MiB", address, limit>>20)
	}
	return data, nil
}
