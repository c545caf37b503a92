package libs

import (
	"context"
	"fmt"
	"io"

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
// Requests are answered concurrently, so replies may come in any order.
func (s *Service) Serve(in io.Reader, out io.Writer) error {
	return protocol.Serve(in, out, maxLine, func(line []byte, _ func(any)) any { return s.answer(line) })
}

// answer handles one request line.
func (s *Service) answer(line []byte) any {
	var req protocol.LibsRequest
	if fail := protocol.DecodeRequest(line, &req); fail != nil {
		return *fail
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
