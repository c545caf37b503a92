// The one-line reason of a worker that ended unexpectedly, from what it wrote to standard error.
#pragma once

#include <string>
#include <string_view>

namespace tovrel::gocell {

// "stack overflow" when the Go run time reports a goroutine stack past its limit; else the
// first line beginning "panic: " or "fatal error: " (trimmed); else the first line when it is
// not empty; else "worker ended unexpectedly".
std::string crashReason(std::string_view standardError);

}  // namespace tovrel::gocell
