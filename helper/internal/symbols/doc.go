// Package symbols holds the interpreter's symbol tables of the allowed standard packages
// (stdlist.Allowed): for each package a map from exported name to a reflect.Value of the
// compiled function, variable, constant or type, under the key "importpath/packagename"
// that yaegi's Use expects.
//
// Design note: the tables are generated, not written or committed. yaegi's extract tool
// (internal/gen/symbolsgen) writes one zz_<path>.go file per package for the Go toolchain
// that runs it, and the Makefile runs it before every build of the helper whose toolchain
// version changed (a stamp file per version under build/helper-gen). Tables made by another
// toolchain would name functions that no longer exist (the build fails) or miss new ones
// (math/rand/v2, iter, new generic functions), and the interpreter would then disagree with
// the type checker, whose export data (package stdimport) comes from the same toolchain.
// The zz_*.go files are git-ignored; this file only declares the map they fill in their
// init functions. What a cell may not call (stdlist.Removed) is filtered out later, by the
// worker, so the tables stay a plain copy of the standard library.
package symbols
