package libs

import (
	"bufio"
	"context"
	"encoding/json"
	"fmt"
	"io"
	"sync"

	"tovrelkit/helper/internal/protocol"
)

// maxLine bounds one request line (requests are small: a name or a library).
const maxLine = 1 << 20

// MaxModuleBytes bounds a built module: its reply line must stay well within what the
// application reads as one line (64 MiB, JSON escapes included), or the request would go
// unanswered until the application's time limit.
const MaxModuleBytes = 32 << 20

// Service answers the requests of the library service.
type Service struct {
	config    Config
	maxModule int
	registry  *Registry
	fetcher   *Fetcher // nil when the CDN address is unusable; then fetchErr says why
	fetchErr  error
}

// NewService makes the service for the base addresses of config.
func NewService(config Config) *Service {
	s := &Service{config: config, maxModule: MaxModuleBytes, registry: NewRegistry(config.Registry)}
	s.fetcher, s.fetchErr = NewFetcher(config.CDN)
	return s
}

// Serve answers requests from in until it ends, then waits for the requests in progress.
// Requests are answered concurrently, so replies may come in any order; each is written
// whole as one line.
func (s *Service) Serve(in io.Reader, out io.Writer) error {
	var outMu sync.Mutex
	enc := json.NewEncoder(out)
	enc.SetEscapeHTML(false)
	reply := func(v any) {
		outMu.Lock()
		defer outMu.Unlock()
		_ = enc.Encode(v)
	}
	var pending sync.WaitGroup
	sc := bufio.NewScanner(in)
	sc.Buffer(make([]byte, 4096), maxLine)
	for sc.Scan() {
		line := append([]byte(nil), sc.Bytes()...)
		if len(line) == 0 {
			continue
		}
		pending.Add(1)
		go func() {
			defer pending.Done()
			reply(s.answer(line))
		}()
	}
	pending.Wait()
	return sc.Err()
}

// answer handles one request line. A fault while bundling fails that request only, so the
// service keeps serving the others.
func (s *Service) answer(line []byte) (reply any) {
	var req protocol.LibsRequest
	defer func() {
		if r := recover(); r != nil {
			reply = protocol.FailReply{ID: req.ID, Fail: fmt.Sprintf("internal error: %v", r)}
		}
	}()
	if err := json.Unmarshal(line, &req); err != nil {
		var idOnly struct {
			ID int64 `json:"id"`
		}
		_ = json.Unmarshal(line, &idOnly)
		return protocol.FailReply{ID: idOnly.ID, Fail: "cannot decode request: " + err.Error()}
	}
	ctx := context.Background()
	switch req.Op {
	case "latest":
		version, err := s.registry.Latest(ctx, req.Name)
		if err != nil {
			return protocol.LibsReply{ID: req.ID, Error: err.Error()}
		}
		return protocol.LibsReply{ID: req.ID, Version: version}
	case "bundle":
		if req.Spec == nil {
			return protocol.FailReply{ID: req.ID, Fail: "bundle: no spec"}
		}
		if s.fetcher == nil {
			return protocol.LibsReply{ID: req.ID, Error: s.fetchErr.Error()}
		}
		module, err := Bundle(ctx, s.config.CDN, *req.Spec, s.fetcher.Fetch)
		if err == nil && len(module) > s.maxModule {
			err = fmt.Errorf("the module built for %s is too large: %d bytes, at most %d", EntryAddress(s.config.CDN, *req.Spec), len(module), s.maxModule)
		}
		if err != nil {
			return protocol.LibsReply{ID: req.ID, Error: err.Error()}
		}
		return protocol.LibsReply{ID: req.ID, Module: string(module)}
	}
	return protocol.FailReply{ID: req.ID, Fail: "unknown op " + req.Op}
}
