package php

import (
	"context"
	"os"

	"github.com/tetratelabs/wazero"
	"github.com/tetratelabs/wazero/imports/wasi_snapshot_preview1"
)

// maxPages bounds each module instance's memory: 4096 pages of 64 KiB, 256 MiB.
const maxPages = 4096

// engine is a runtime with the module compiled for it. Closing it closes the runtime and
// the compilation cache it used.
type engine struct {
	rt    wazero.Runtime
	mod   wazero.CompiledModule
	cache wazero.CompilationCache // nil for the interpreter
}

func (e *engine) close(ctx context.Context) {
	_ = e.rt.Close(ctx)
	if e.cache != nil {
		_ = e.cache.Close(ctx)
	}
}

// newEngine builds an engine for the installed module: compiled to machine code through the
// on-disk cache in cacheDir, or interpreted. Either way a module stops when its context ends.
func newEngine(ctx context.Context, modulePath, cacheDir string, compiled bool) (*engine, error) {
	code, err := os.ReadFile(modulePath)
	if err != nil {
		return nil, err
	}
	var cfg wazero.RuntimeConfig
	var cache wazero.CompilationCache
	if compiled {
		if cache, err = wazero.NewCompilationCacheWithDir(cacheDir); err != nil {
			return nil, err
		}
		cfg = wazero.NewRuntimeConfigCompiler().WithCompilationCache(cache)
	} else {
		cfg = wazero.NewRuntimeConfigInterpreter()
	}
	cfg = cfg.WithCloseOnContextDone(true).WithMemoryLimitPages(maxPages)
	e := &engine{rt: wazero.NewRuntimeWithConfig(ctx, cfg), cache: cache}
	if _, err := wasi_snapshot_preview1.Instantiate(ctx, e.rt); err != nil {
		e.close(ctx)
		return nil, err
	}
	if e.mod, err = e.rt.CompileModule(ctx, code); err != nil {
		e.close(ctx)
		return nil, err
	}
	return e, nil
}

// CompileOnly builds an engine for the module at modulePath and closes it again: the cost of
// one engine, for benchmarks (a compiled engine uses and fills the cache in cacheDir).
func CompileOnly(ctx context.Context, modulePath, cacheDir string, compiled bool) error {
	e, err := newEngine(ctx, modulePath, cacheDir, compiled)
	if err != nil {
		return err
	}
	e.close(ctx)
	return nil
}
