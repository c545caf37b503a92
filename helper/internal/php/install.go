package php

import (
	"context"
	"crypto/sha256"
	"encoding/hex"
	"errors"
	"fmt"
	"io"
	"net"
	"net/http"
	"os"
	"time"
)

// ErrDamaged is the error of a download whose digest is not the expected one.
var ErrDamaged = errors.New("download damaged (checksum mismatch)")

// pieceSize is the most bytes read from the answer at once.
const pieceSize = 65536

// Install downloads the module when it is not installed, reporting the bytes received so far
// after each piece. One install runs at a time; a second waits and then finds the module
// installed. The download goes to a ".part" file that is renamed over the module only after
// its digest matched; every other way out deletes it, except a failed rename.
func (r *Runner) Install(ctx context.Context, progress func(total int64)) error {
	r.installMu.Lock()
	defer r.installMu.Unlock()
	if r.Installed() {
		return nil
	}
	if err := os.MkdirAll(r.config.Dir, 0o755); err != nil {
		return err
	}
	// The idle watchdog cancels the request when no byte arrived for IdleTimeout.
	ctx, cancel := context.WithCancelCause(ctx)
	defer cancel(nil)
	idle := time.AfterFunc(r.config.IdleTimeout, func() {
		cancel(fmt.Errorf("download: no data for %s", r.config.IdleTimeout))
	})
	defer idle.Stop()
	req, err := http.NewRequestWithContext(ctx, http.MethodGet, r.config.URL, nil)
	if err != nil {
		return err
	}
	resp, err := r.client().Do(req)
	if err != nil {
		return causeOf(ctx, err)
	}
	defer resp.Body.Close()
	if resp.StatusCode != http.StatusOK {
		return fmt.Errorf("download: %s", resp.Status)
	}
	part := r.config.partPath()
	f, err := os.OpenFile(part, os.O_WRONLY|os.O_CREATE|os.O_TRUNC, 0o666)
	if err != nil {
		return err
	}
	fail := func(err error) error {
		f.Close()
		os.Remove(part)
		return err
	}
	digest := sha256.New()
	buf := make([]byte, pieceSize)
	var total int64
	for {
		idle.Reset(r.config.IdleTimeout)
		n, readErr := resp.Body.Read(buf)
		if n > 0 {
			total += int64(n)
			if total > ModuleSize {
				return fail(fmt.Errorf("download: more than %d bytes", ModuleSize))
			}
			if _, err := f.Write(buf[:n]); err != nil {
				return fail(err)
			}
			digest.Write(buf[:n])
			progress(total)
		}
		if readErr == io.EOF {
			break
		}
		if readErr != nil {
			return fail(causeOf(ctx, readErr))
		}
	}
	if err := f.Close(); err != nil {
		os.Remove(part)
		return err
	}
	if hex.EncodeToString(digest.Sum(nil)) != r.config.SHA256 {
		os.Remove(part)
		return ErrDamaged
	}
	return os.Rename(part, r.config.modulePath())
}

// client is a plain HTTP client with limits on connecting but none on the whole download.
func (r *Runner) client() *http.Client {
	dialer := &net.Dialer{Timeout: r.config.ConnectTimeout}
	transport := &http.Transport{
		Proxy:                 http.ProxyFromEnvironment,
		DialContext:           dialer.DialContext,
		TLSHandshakeTimeout:   r.config.ConnectTimeout,
		ResponseHeaderTimeout: r.config.IdleTimeout,
	}
	return &http.Client{Transport: transport}
}

// causeOf prefers the watchdog's reason over the bare "context canceled".
func causeOf(ctx context.Context, err error) error {
	if cause := context.Cause(ctx); cause != nil && !errors.Is(cause, context.Canceled) {
		return cause
	}
	return err
}
