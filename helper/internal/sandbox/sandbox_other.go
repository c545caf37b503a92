//go:build !linux

package sandbox

import "errors"

// ErrUnavailable: Landlock exists only on Linux.
var ErrUnavailable = errors.New("landlock unavailable")

// Restrict is not possible on this system.
func Restrict() (int, error) { return 0, ErrUnavailable }
