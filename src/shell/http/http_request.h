// An HTTP/1.x request and the parser of its head (request line and header fields).
// The parser is strict and total: any bytes give either a request or an error status, never
// undefined behaviour, and it never reads past the buffer it is given.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/header_field.h"

namespace tovrel::shell::http {

using Header = HeaderField;

struct Request {
  std::string method;    // "GET", "POST", ... (case-sensitive, as sent)
  std::string target;    // as sent: "/api/events?token=ab12"
  std::string path;      // the target up to "?": "/api/events"
  std::string query;     // the target after "?", without it; empty when there is none
  int minorVersion = 1;  // HTTP/1.minorVersion
  std::vector<Header> headers;
  std::string body;
  bool keepAlive = true;          // the connection may carry another request after this one
  bool expectsContinue = false;   // "Expect: 100-continue"
  std::size_t contentLength = 0;  // from Content-Length (0 without one)

  // The value of the first header field with this name (given in lower case), or null.
  const std::string* header(std::string_view lowerCaseName) const;
};

struct ParseLimits {
  std::size_t maxHeadBytes = 64 * 1024;          // request line plus header fields
  std::size_t maxBodyBytes = 256 * 1024 * 1024;  // Content-Length
};

struct HeadError {
  int status;          // 400, 411, 413, 431 or 505
  std::string reason;  // a short text for the answer's body
};

// The length of the head at the start of buffer including its blank line ("\r\n\r\n"), or
// nullopt while it is incomplete. searchFrom lets a caller that appends to buffer skip what it
// already searched (pass the previous buffer size).
std::optional<std::size_t> findHeadEnd(std::string_view buffer, std::size_t searchFrom = 0);

// Parses a complete head (as delimited by findHeadEnd) into request: every field except body.
// Returns the error to answer with when the head is malformed or outside the limits; the
// connection must then be closed, since the position of the next request is unknown.
std::optional<HeadError> parseRequestHead(std::string_view head, const ParseLimits& limits, Request& request);

// The decoded value of the first parameter called name in a query string ("a=1&token=x"), or
// nullopt when it is absent. "%XX" escapes and "+" are decoded; a malformed escape is kept as is.
std::optional<std::string> queryParameter(std::string_view query, std::string_view name);

}  // namespace tovrel::shell::http
