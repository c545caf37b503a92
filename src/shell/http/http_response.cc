/*
 * Builds the bytes of an answer's head and plain-text answers. reasonPhrase names a status for the
 * status line. serializeHead writes the status line, the response's own fields, then
 * Content-Length and, when asked, "Connection: close", then the blank line. textResponse fills a
 * Response that callers then pass to serializeHead.
 */
#include "shell/http/http_response.h"

namespace tovrel::shell::http {

std::string_view reasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

std::string serializeHead(const Response& response, std::size_t contentLength, bool keepAlive) {
  std::string head;
  head.reserve(256);
  head += "HTTP/1.1 ";
  head += std::to_string(response.status);
  head += ' ';
  head += reasonPhrase(response.status);
  head += "\r\n";
  for (const Header& header : response.headers) {
    head += header.name;
    head += ": ";
    head += header.value;
    head += "\r\n";
  }
  // An empty stream means a body answer, e.g. a 12-byte body yields "Content-Length: 12". A
  // streamed body has no length and ends when the connection closes.
  if (!response.stream) {
    head += "Content-Length: ";
    head += std::to_string(contentLength);
    head += "\r\n";
  }
  if (!keepAlive) head += "Connection: close\r\n";
  head += "\r\n";
  return head;
}

Response textResponse(int status, std::string_view text) {
  Response response;
  response.status = status;
  response.body = text;
  response.with("Content-Type", "text/plain; charset=utf-8");
  response.with("X-Content-Type-Options", "nosniff");
  return response;
}

}  // namespace tovrel::shell::http
