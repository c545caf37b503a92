package php

import (
	"context"
	"errors"
	"os"
	"sync"
)

// ErrNotInstalled is the error of a run when the module is missing.
var ErrNotInstalled = errors.New("php not installed")

// Runner holds the installed runtime's engines. Lock order: installMu, then mu, then
// compileMu.
type Runner struct {
	config Config
	// installMu makes installs one at a time, and removal wait for an install: two
	// downloads into one ".part" file could leave a damaged module of the right size.
	installMu sync.Mutex
	// mu serialises runs, the lazy interpreter engine and removal.
	mu     sync.Mutex
	interp *engine
	// compileMu guards the compiled engine and the background compilation's state.
	compileMu      sync.Mutex
	compiled       *engine
	compileStarted bool
	generation     int // counts removals: a compile of an older generation is stale
	compileDone    chan struct{}
}

// compiledHook runs between a background compile and its publication; tests use it to
// remove the runtime in that moment.
var compiledHook = func() {}

// NewRunner makes the runner of the runtime folder in config.
func NewRunner(config Config) *Runner { return &Runner{config: config} }

// Installed says whether the module file is present with its exact size.
func (r *Runner) Installed() bool {
	info, err := os.Stat(r.config.modulePath())
	return err == nil && info.Mode().IsRegular() && info.Size() == ModuleSize
}

// Prepare starts the background compilation once when the module is installed. A compile
// that fails leaves runs on the interpreter; one that ends after a removal closes its engine
// instead of publishing it.
func (r *Runner) Prepare() {
	if !r.Installed() {
		return
	}
	r.compileMu.Lock()
	defer r.compileMu.Unlock()
	if r.compileStarted {
		return
	}
	r.compileStarted = true
	generation := r.generation
	done := make(chan struct{})
	r.compileDone = done
	go func() {
		defer close(done)
		ctx := context.Background()
		e, err := newEngine(ctx, r.config.modulePath(), r.config.cacheDir(), true)
		if err != nil {
			return
		}
		compiledHook()
		r.compileMu.Lock()
		defer r.compileMu.Unlock()
		if generation != r.generation {
			e.close(ctx)
			return
		}
		r.compiled = e
	}()
}

// WaitCompiled waits for a background compilation that has started; for tests and
// benchmarks. It says whether a compiled engine is now in use.
func (r *Runner) WaitCompiled() bool {
	r.compileMu.Lock()
	done := r.compileDone
	r.compileMu.Unlock()
	if done != nil {
		<-done
	}
	r.compileMu.Lock()
	defer r.compileMu.Unlock()
	return r.compiled != nil
}

// engine is the compiled engine when ready, else the interpreter, made on first need. The
// caller holds mu.
func (r *Runner) engine(ctx context.Context) (*engine, error) {
	if !r.Installed() {
		return nil, ErrNotInstalled
	}
	r.Prepare()
	r.compileMu.Lock()
	compiled := r.compiled
	r.compileMu.Unlock()
	if compiled != nil {
		return compiled, nil
	}
	if r.interp == nil {
		e, err := newEngine(ctx, r.config.modulePath(), r.config.cacheDir(), false)
		if err != nil {
			return nil, err
		}
		r.interp = e
	}
	return r.interp, nil
}

// Remove closes the engines and deletes the runtime folder. It waits for an install and a
// run in progress; a background compile still running is made stale.
func (r *Runner) Remove() error {
	r.installMu.Lock()
	defer r.installMu.Unlock()
	r.mu.Lock()
	defer r.mu.Unlock()
	r.compileMu.Lock()
	defer r.compileMu.Unlock()
	ctx := context.Background()
	if r.interp != nil {
		r.interp.close(ctx)
		r.interp = nil
	}
	if r.compiled != nil {
		r.compiled.close(ctx)
		r.compiled = nil
	}
	r.compileStarted = false
	r.generation++
	return os.RemoveAll(r.config.Dir)
}
