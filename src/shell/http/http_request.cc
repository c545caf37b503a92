/*
 * Parses the head of an HTTP/1.x request into a Request and reports bad or unsupported input as a
 * HeadError carrying the status to answer with. findHeadEnd finds the blank line in a buffer that
 * grows between calls. parseRequestHead then splits the head into CRLF-ended lines, passing the
 * first to parseRequestLine and the rest to parseHeaderLine. It finishes with interpretFraming,
 * which settles body length, keep-alive and 100-continue. queryParameter extracts one decoded
 * value from a query string.
 */
#include "shell/http/http_request.h"

#include <algorithm>

namespace tovrel::shell::http {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // These are the token characters of the HTTP grammar besides letters and digits.
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar); }

// Visible ASCII without space: what a request target may contain.
bool isTargetChar(char c) { return c > 0x20 && c < 0x7f; }

// Field values: visible characters, spaces, tabs and bytes >= 0x80; no other control characters.
bool isFieldValueChar(char c) {
  auto byte = static_cast<unsigned char>(c);
  // Casting to unsigned char first lets bytes of 0x80 and above pass the >= 0x20 test; as a signed
  // char they would be negative.
  return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
}

// Lowering is ASCII-only and independent of the C locale.
char toLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), toLower);
  return lower;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return toLower(x) == toLower(y); });
}

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

HeadError badRequest(std::string reason) { return HeadError{400, std::move(reason)}; }

std::optional<HeadError> parseRequestLine(std::string_view line, Request& request) {
  std::size_t firstSpace = line.find(' ');
  if (firstSpace == std::string_view::npos) return badRequest("malformed request line");
  std::size_t secondSpace = line.find(' ', firstSpace + 1);
  // Exactly two spaces are allowed, so "GET / HTTP/1.1 x" fails here on its third space.
  if (secondSpace == std::string_view::npos || line.find(' ', secondSpace + 1) != std::string_view::npos) {
    return badRequest("malformed request line");
  }
  std::string_view method = line.substr(0, firstSpace);
  std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  std::string_view version = line.substr(secondSpace + 1);

  if (!isToken(method)) return badRequest("malformed method");
  // Only targets starting with "/" are taken, so absolute URIs and "*" are refused.
  if (target.empty() || target.front() != '/' || !std::all_of(target.begin(), target.end(), isTargetChar)) {
    return badRequest("malformed request target");
  }
  // The version must match "HTTP/d.d" exactly. A well-formed major other than 1, such as
  // "HTTP/2.0", gets a 505 rather than a 400.
  if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' || version[5] < '0' ||
      version[5] > '9' || version[7] < '0' || version[7] > '9') {
    return badRequest("malformed HTTP version");
  }
  if (version[5] != '1') return HeadError{505, "HTTP version not supported"};

  request.method = method;
  request.target = target;
  std::size_t question = target.find('?');
  // For "/a?b?c", the path is "/a" and the query is "b?c". Without a "?", substr(0, npos) takes
  // the whole target.
  request.path = target.substr(0, question);
  request.query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  // The minor digit decides the Host rule and the keep-alive default in interpretFraming.
  request.minorVersion = version[7] - '0';
  return std::nullopt;
}

std::optional<HeadError> parseHeaderLine(std::string_view line, Request& request) {
  // Obsolete line folding is refused rather than joined to the previous field.
  if (line.front() == ' ' || line.front() == '\t') return badRequest("folded header field");
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return badRequest("malformed header field");
  std::string_view name = line.substr(0, colon);
  std::string_view value = line.substr(colon + 1);
  // A space before the colon fails the token test, so "Host : x" is refused.
  if (!isToken(name)) return badRequest("malformed header field name");
  if (!std::all_of(value.begin(), value.end(), isFieldValueChar)) return badRequest("malformed header field value");
  // Names are stored lowercase so that Request::header can compare them exactly.
  request.headers.push_back(Header{lowerCase(name), std::string(trimSpaces(value))});
  return std::nullopt;
}

bool containsToken(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    // The list is comma-separated and compared case-insensitively, so "Keep-Alive, Upgrade"
    // contains "keep-alive".
    if (equalsIgnoringCase(trimSpaces(list.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Content-Length, Transfer-Encoding, Host, Connection and Expect: the fields that frame the
// message or decide the connection's fate.
std::optional<HeadError> interpretFraming(const ParseLimits& limits, Request& request) {
  const std::string* contentLength = nullptr;
  int hostCount = 0;
  bool hasTransferEncoding = false;
  for (const Header& header : request.headers) {
    if (header.name == "content-length") {
      // Repeated Content-Length fields are accepted only when their texts are identical.
      if (contentLength && *contentLength != header.value) return badRequest("conflicting Content-Length");
      contentLength = &header.value;
    } else if (header.name == "transfer-encoding") {
      hasTransferEncoding = true;
    } else if (header.name == "host") {
      ++hostCount;
    }
  }
  // Transfer codings are not decoded. Any Transfer-Encoding is refused: with a 400 when
  // Content-Length is also present, otherwise with a 411.
  if (hasTransferEncoding) {
    if (contentLength) return badRequest("both Transfer-Encoding and Content-Length");
    return HeadError{411, "a request body needs a Content-Length"};
  }
  // HTTP/1.1 needs exactly one Host. HTTP/1.0 may omit it but may not repeat it.
  if (hostCount > 1 || (hostCount == 0 && request.minorVersion >= 1)) return badRequest("exactly one Host required");

  request.contentLength = 0;
  if (contentLength) {
    const std::string& digits = *contentLength;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return badRequest("malformed Content-Length");
    }
    std::size_t length = 0;
    for (char digit : digits) {
      length = length * 10 + static_cast<std::size_t>(digit - '0');
      // The limit is checked after each digit, stopping at the first prefix beyond it. With a
      // limit of 1000, "99999" stops at 9999 with a 413.
      if (length > limits.maxBodyBytes) return HeadError{413, "request body too large"};
    }
    request.contentLength = length;
  }

  const std::string* connection = request.header("connection");
  if (request.minorVersion >= 1) {
    // HTTP/1.1 keeps the connection unless "close" is listed. HTTP/1.0 closes it unless
    // "keep-alive" is listed.
    request.keepAlive = !(connection && containsToken(*connection, "close"));
  } else {
    request.keepAlive = connection && containsToken(*connection, "keep-alive");
  }
  const std::string* expect = request.header("expect");
  // The whole value must be 100-continue, in any letter case.
  request.expectsContinue = expect && equalsIgnoringCase(*expect, "100-continue");
  return std::nullopt;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decodeQueryComponent(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      // The decoded bytes are not checked as UTF-8, and %00 yields a NUL byte.
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace

const std::string* Request::header(std::string_view lowerCaseName) const {
  for (const Header& field : headers) {
    if (field.name == lowerCaseName) return &field.value;
  }
  return nullptr;
}

std::optional<std::size_t> findHeadEnd(std::string_view buffer, std::size_t searchFrom) {
  // The blank line may straddle the previous search's end: step back three bytes.
  std::size_t from = searchFrom > 3 ? searchFrom - 3 : 0;
  std::size_t found = buffer.find("\r\n\r\n", from);
  if (found == std::string_view::npos) return std::nullopt;
  // The result is the length of the head including the blank line, which is where the body starts.
  return found + 4;
}

std::optional<HeadError> parseRequestHead(std::string_view head, const ParseLimits& limits, Request& request) {
  if (head.size() > limits.maxHeadBytes) return HeadError{431, "request header fields too large"};
  // The caller passes exactly the head that findHeadEnd delimited, ending in the blank line.
  if (head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n") return badRequest("incomplete request head");
  head.remove_suffix(2);  // keep one line end after the last line: every line ends in "\r\n"

  // The Request is reset so that no field from an earlier request on the connection survives.
  request = Request{};
  bool firstLine = true;
  while (!head.empty()) {
    // After the trim the head ends in CRLF, so every pass finds one and end is never npos.
    std::size_t end = head.find(kLineEnd);
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end + kLineEnd.size());
    // Splitting only on CRLF leaves any lone CR or LF inside a line, and such a line is refused
    // rather than treated as two lines.
    if (line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos) {
      return badRequest("bare CR or LF in request head");
    }
    if (firstLine) {
      if (auto error = parseRequestLine(line, request)) return error;
      firstLine = false;
    } else {
      // An empty line before the end has no place among the header fields.
      if (line.empty()) return badRequest("malformed header field");
      if (auto error = parseHeaderLine(line, request)) return error;
    }
  }
  if (firstLine) return badRequest("empty request");
  return interpretFraming(limits, request);
}

std::optional<std::string> queryParameter(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    std::size_t ampersand = query.find('&');
    std::string_view pair = query.substr(0, ampersand);
    std::size_t equals = pair.find('=');
    std::string_view key = pair.substr(0, equals);
    // Keys are compared after decoding, so "a%20b=1" matches the name "a b". The first matching
    // pair wins.
    if (decodeQueryComponent(key) == name) {
      // A key without "=" yields the empty string, which differs from the nullopt returned for an
      // absent key.
      return equals == std::string_view::npos ? std::string() : decodeQueryComponent(pair.substr(equals + 1));
    }
    if (ampersand == std::string_view::npos) break;
    query.remove_prefix(ampersand + 1);
  }
  return std::nullopt;
}

}  // namespace tovrel::shell::http
