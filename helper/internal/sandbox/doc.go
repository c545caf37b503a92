// Package sandbox puts the Go cell worker into a Landlock domain: the only file-system
// access left is reading the time-zone database; no writes anywhere, no TCP, and (where
// the kernel can scope them) no signals or abstract sockets outside the domain. The worker
// needs nothing more, since it talks to the application through its standard streams.
//
// Design note: Landlock is the one Linux sandbox an unprivileged process can enter by
// itself, with no helper binary, namespace or seccomp filter to maintain. The rules are
// made with raw system calls (the numbers are the same on every architecture) because the
// standard library has no wrapper. The domain handles every access right the running
// kernel knows (ABI 1 to 6, probed with the version query), so a newer kernel denies more,
// never less. A domain binds the threads that enter it, and a Go process already runs
// several, so every thread enters at once with AllThreadsSyscall; that call fails when the
// binary uses cgo, which is why the helper is built with CGO_ENABLED=0 and why make test-go
// runs this package's test once more without cgo. On a kernel without Landlock, Restrict
// returns an error wrapping ErrUnavailable and the worker runs unrestricted after saying so
// on standard error: Go cells are still confined by the interpreter's symbol tables, which
// offer no file, process or network package. The local time zone is loaded before
// restricting, since /etc/localtime lies outside the domain.
package sandbox
