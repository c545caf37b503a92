// Package template wraps the text/template Template type for Go cells: it offers every
// method except ParseFiles and ParseGlob, which read files of the user's disk (a notebook
// from someone else could otherwise read any file and pass it on).
//
// Design note: the interpreter hands cells the compiled standard types through reflection,
// and a method cannot be taken away from a compiled type; only a type of our own can lack
// it. So Template holds the standard template and forwards every other method, wrapping
// each *Template it returns; the package-level New, Must and ParseFS are replaced by ones
// that make the wrapper (ParseFS reads only a file system the cell built itself, since no
// package offering one over the disk is allowed), and the package-level ParseFiles and
// ParseGlob are dropped from the symbol tables (stdlist.Removed). The worker swaps these in
// for the standard names (templateWrappers in package worker). The html and text packages
// are the same code over two standard types; Go has no way to share it without giving up
// the exact method signatures cells expect.
package template
