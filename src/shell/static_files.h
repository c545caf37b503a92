// The front end's files over HTTP: GET and HEAD of "/" (index.html), "/assets/..." and the
// other files at the site root ("/licenses-frontend.json"). Only the embedded files are
// served, unless a development directory is given (TOVRELKIT_DEV_ASSETS), whose files are
// then read at each request; nothing outside that directory is ever read.
#pragma once

#include <string>
#include <string_view>

#include "shell/http/http_response.h"

namespace tovrel::shell::http {

// Whether a request path may name a front-end file: "/" or "/" followed by segments of
// A-Z a-z 0-9 . _ ~ @ + - that do not begin with "." and are not empty. This refuses "..",
// percent escapes (so no encoded dots or slashes), backslashes and NUL before any lookup.
bool isServablePath(std::string_view requestPath);

// Adds the headers every static answer carries: the Content-Security-Policy of the file at
// relativePath (the application's policy for every other answer), X-Content-Type-Options and
// Referrer-Policy.
void addStaticSecurityHeaders(Response& response, std::string_view relativePath = {});

class StaticFiles {
 public:
  // developmentDirectory empty: the embedded files.
  explicit StaticFiles(std::string developmentDirectory = {});

  // The answer for a GET or HEAD of requestPath (without the query): 200 with the file, or 404.
  Response answer(std::string_view requestPath) const;

 private:
  Response answerFromDirectory(std::string_view relativePath) const;

  std::string developmentDirectory_;  // with symbolic links resolved; empty: embedded files
};

}  // namespace tovrel::shell::http
