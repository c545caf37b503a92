// An HTTP/1.1 answer: status, header fields and either a body or a stream.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/http/http_request.h"

namespace tovrel::shell::http {

// Where a streamed answer writes: the connection. Used on the connection's own thread only.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Sends bytes; false once the peer is gone or the send timed out (stop writing then).
  virtual bool write(std::string_view bytes) = 0;
};

struct Response {
  int status = 200;
  std::vector<Header> headers;  // Content-Length and Connection are added by the server
  std::string body;
  // Set for a streamed answer (server-sent events): the server sends the head without a
  // Content-Length and then calls stream on the connection's thread; the body ends, and the
  // connection closes, when stream returns.
  std::function<void(ByteSink&)> stream;

  Response& with(std::string name, std::string value) {
    headers.push_back(Header{std::move(name), std::move(value)});
    return *this;
  }
};

// "OK", "Not Found", ...; "Unknown" for a status this server never sends.
std::string_view reasonPhrase(int status);

// The status line and header fields of response, ending in the blank line. contentLength is
// the body's length (ignored for a stream); keepAlive false adds "Connection: close".
std::string serializeHead(const Response& response, std::size_t contentLength, bool keepAlive);

// A plain-text answer: "text/plain; charset=utf-8" with text as body.
Response textResponse(int status, std::string_view text);

}  // namespace tovrel::shell::http
