// systemError: the one way to turn a failed system call into an error value. The text is the
// context, a colon and the system's message, for example
// "open /x/y.tovrel: No such file or directory" or "cannot make a socket: Too many open files".
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tovrel {

// `error` is the errno value of the failed call; read it before any other call can change it.
inline Failure systemError(std::string_view context, int error) {
  return fail(std::string(context) + ": " + std::strerror(error));
}

}  // namespace tovrel
