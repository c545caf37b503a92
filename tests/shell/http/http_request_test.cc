/*
 * Tests parseRequestHead, findHeadEnd and queryParameter on raw request text. A parsed Request is
 * checked for its method, a target split into path and query, its version, lower-cased headers,
 * content length and framing flags. A malformed head must come back as a HeadError whose status
 * names the kind of refusal. A run over random inputs checks that every input ends as either a
 * request or one of those statuses.
 */
#include "shell/http/http_request.h"

#include <gtest/gtest.h>

#include <random>

namespace tovrel::shell::http {
namespace {

// Puts limits last so tests can leave them out; a default-constructed ParseLimits is used when
// none is given.
std::optional<HeadError> parse(std::string_view head, Request& request, ParseLimits limits = {}) {
  return parseRequestHead(head, limits, request);
}

TEST(HttpRequestHead, ParsesRequestLineHeadersAndFraming) {
  Request request;
  // Header values lose surrounding spaces and tabs, the Expect value matches regardless of case,
  // and a 1.1 request with no Connection header keeps the connection alive.
  auto error = parse(
      "POST /api/call?x=1&y HTTP/1.1\r\n"
      "Host: 127.0.0.1:8080\r\n"
      "X-Spaced:   padded value \t\r\n"
      "Content-Length: 12\r\n"
      "Expect: 100-Continue\r\n"
      "\r\n",
      request);
  ASSERT_FALSE(error) << error->reason;
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/api/call?x=1&y");
  EXPECT_EQ(request.path, "/api/call");
  EXPECT_EQ(request.query, "x=1&y");
  EXPECT_EQ(request.minorVersion, 1);
  ASSERT_NE(request.header("x-spaced"), nullptr);
  EXPECT_EQ(*request.header("x-spaced"), "padded value");
  EXPECT_EQ(request.header("X-Spaced"), nullptr) << "lookups use lower-case names";
  EXPECT_EQ(request.contentLength, 12u);
  EXPECT_TRUE(request.expectsContinue);
  EXPECT_TRUE(request.keepAlive);
}

TEST(HttpRequestHead, KeepAliveFollowsVersionAndConnectionHeader) {
  struct Case {
    std::string_view head;
    bool keepAlive;
  };
  // Keep-alive defaults to on for 1.1 and off for 1.0. A close token anywhere in a comma list, in
  // any case, turns it off, and keep-alive turns it on for 1.0.
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nHost: a\r\nConnection: Close\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nHost: a\r\nConnection: upgrade, close\r\n\r\n", false},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    Request request;
    auto error = parse(c.head, request);
    ASSERT_FALSE(error) << c.head << ": " << error->reason;
    EXPECT_EQ(request.keepAlive, c.keepAlive) << c.head;
  }
}

TEST(HttpRequestHead, RefusesMalformedHeadsWithTheRightStatus) {
  struct Case {
    std::string_view head;
    int status;
  };
  // Every head here must fail. Absolute-form and asterisk targets get 400, and a version other
  // than 1.x gets 505. A Content-Length over the limit of 1000 set below gets 413, even one too
  // large for any integer. Chunked encoding alone gets 411, and chunked together with
  // Content-Length gets 400.
  const Case cases[] = {
      {"GET /\r\n\r\n", 400},
      {"GET  / HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"GET / HTTP/1.1 \r\nHost: a\r\n\r\n", 400},
      {"GET http://evil.example/ HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"GET * HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"G(T / HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"GET /a\x01 HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {std::string_view("GET /a\0b HTTP/1.1\r\nHost: a\r\n\r\n", 30), 400},
      {"GET / HTTP/1.1x\r\nHost: a\r\n\r\n", 400},
      {"GET / HTTPS/1.1\r\nHost: a\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\nHost: a\r\n\r\n", 505},
      {"GET / HTTP/1.1\r\n\r\n", 400},                        // no Host
      {"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},  // two Hosts
      {"GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},            // space before the colon
      {"GET / HTTP/1.1\r\nHost: a\r\nX-A: b\r\n folded\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: a\r\nno colon here\r\n\r\n", 400},
      {std::string_view("GET / HTTP/1.1\r\nHost: a\r\nX-A: b\0c\r\n\r\n", 37), 400},
      {"GET / HTTP/1.1\nHost: a\r\n\r\n", 400},          // bare LF
      {"GET / HTTP/1.1\r\nHost: a\rX: b\r\n\r\n", 400},  // bare CR
      {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: abc\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1, 1\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1001\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999999999999999999999\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
      {"POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", 400},
  };
  ParseLimits limits;
  limits.maxBodyBytes = 1000;
  for (const Case& c : cases) {
    Request request;
    auto error = parse(c.head, request, limits);
    ASSERT_TRUE(error) << "accepted: " << c.head;
    EXPECT_EQ(error->status, c.status) << c.head << " → " << error->reason;
  }
}

TEST(HttpRequestHead, RefusesAHeadOverTheLimitWith431) {
  ParseLimits limits;
  limits.maxHeadBytes = 100;
  // The X-Long line alone is over 100 bytes, so the head exceeds maxHeadBytes and gets 431 rather
  // than a syntax error.
  std::string head = "GET / HTTP/1.1\r\nHost: a\r\nX-Long: " + std::string(100, 'x') + "\r\n\r\n";
  Request request;
  auto error = parse(head, request, limits);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->status, 431);
}

TEST(HttpRequestHead, FindsTheBlankLineAlsoAcrossSearchBoundaries) {
  std::string buffer = "GET / HTTP/1.1\r\nHost: a\r\n\r";
  EXPECT_FALSE(findHeadEnd(buffer));
  // The first search ends on a lone CR. Starting the second search from the earlier size must
  // still find the blank line that straddles the two parts, and return the offset just past it,
  // where the next request begins.
  std::size_t searched = buffer.size();
  buffer += "\nGET /next";
  ASSERT_TRUE(findHeadEnd(buffer, searched));
  EXPECT_EQ(*findHeadEnd(buffer, searched), buffer.find("GET /next"));
}

TEST(HttpRequestHead, AnyBytesGiveARequestOrAnError) {
  // A fixed seed makes each run use the same 5000 inputs, drawn from request-like tokens and
  // control bytes. Each input is ended with a blank line so the parser always sees a complete
  // head.
  std::mt19937 random(20240521);
  static constexpr char kAlphabet[] = "GET POST / HTTP/1.1\r\n:Host Content-Length 0123456789 \t%\x01\x7f\xff";
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
  for (int round = 0; round < 5000; ++round) {
    std::string head;
    std::size_t length = random() % 200;
    for (std::size_t i = 0; i < length; ++i) head += alphabet[random() % alphabet.size()];
    head += "\r\n\r\n";
    Request request;
    auto error = parse(head, request);
    if (error) {
      EXPECT_TRUE(error->status == 400 || error->status == 411 || error->status == 413 || error->status == 431 ||
                  error->status == 505)
          << error->status;
    } else {
      EXPECT_FALSE(request.method.empty());
      // Any accepted head must have a method and an origin-form target that starts with a slash.
      EXPECT_EQ(request.target.front(), '/');
    }
  }
}

TEST(QueryParameter, DecodesTheNamedValue) {
  struct Case {
    std::string_view query, name;
    std::optional<std::string> value;
  };
  // The first matching name wins and values are percent- and plus-decoded. A name without = gives
  // an empty value, invalid escapes stay as written, and names are decoded before they are
  // compared.
  const Case cases[] = {
      {"token=abc", "token", "abc"},
      {"a=1&token=x%2Fy+z&token=second", "token", "x/y z"},
      {"tok=1&token", "token", ""},
      {"a=1", "token", std::nullopt},
      {"", "token", std::nullopt},
      {"token=%zz%4", "token", "%zz%4"},
      {"%74oken=encoded-name", "token", "encoded-name"},
  };
  for (const Case& c : cases) EXPECT_EQ(queryParameter(c.query, c.name), c.value) << c.query;
}

}  // namespace
}  // namespace tovrel::shell::http
