// The front end's files as both shells serve them: "/" (index.html), "/assets/..." and the
// other files at the site root ("/licenses-frontend.json"), each with its headers. Only the
// embedded files are served, unless a development directory is given (TOVRELKIT_DEV_ASSETS),
// whose files are then read at each request; nothing outside that directory is ever read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/header_field.h"

namespace tovrel::shell {

// The answer for one file: 200 with the file, or 404 with a short plain text. headers holds
// Content-Type (Cache-Control for files) and the security headers (staticSecurityHeaders).
struct StaticAnswer {
  int status = 200;
  std::vector<HeaderField> headers;
  std::string body;
};

// Whether a request path may name a front-end file: "/" or "/" followed by segments of
// A-Z a-z 0-9 . _ ~ @ + - that do not begin with "." and are not empty. This refuses "..",
// percent escapes (so no encoded dots or slashes), backslashes and NUL before any lookup.
bool isServablePath(std::string_view requestPath);

// The headers every static answer carries: the Content-Security-Policy of the file at
// relativePath (the application's policy for every other answer), X-Content-Type-Options and
// Referrer-Policy.
std::vector<HeaderField> staticSecurityHeaders(std::string_view relativePath = {});

// The 404 answer for anything that is not a file of the front end.
StaticAnswer staticNotFound();

class StaticFiles {
 public:
  // developmentDirectory empty: the embedded files.
  explicit StaticFiles(std::string developmentDirectory = {});

  // The answer for requestPath (without the query): 200 with the file, or 404.
  StaticAnswer answer(std::string_view requestPath) const;

 private:
  StaticAnswer answerFromDirectory(std::string_view relativePath) const;

  std::string developmentDirectory_;  // with symbolic links resolved; empty: embedded files
};

}  // namespace tovrel::shell
