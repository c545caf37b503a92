// What the library manager needs from outside the process: building a library into one ES
// module, and the registry's latest version of a package. The helper's library service
// implements it (helper_service.h); tests put a fake in its place.
#pragma once

#include <string>

#include "core/libs/library_key.h"
#include "core/result.h"

namespace tovrel::libs {

class LibraryService {
 public:
  virtual ~LibraryService() = default;

  // The module built for the library, or why it could not be built (the text the user sees:
  // a fetch that failed names its address). May take minutes on a slow network.
  virtual Result<std::string> bundle(const Spec& spec) = 0;

  // The version the registry calls latest for the package name, never empty, or why it
  // could not be had: `package "x" not found`, "registry: <status line>", a network error.
  virtual Result<std::string> latest(const std::string& name) = 0;
};

}  // namespace tovrel::libs
