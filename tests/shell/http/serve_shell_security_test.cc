// The serve-mode security rules, each with a real HTTP client: the token, the Host and Origin
// checks, paths outside the asset tree and the headers of static answers.
#include <cstdlib>

#include "shell/assets.h"
#include "shell/access_token.h"
#include "shell/http/test_support.h"

namespace tovrel::shell::http::testing {
namespace {

using SecurityTest = ServeShellTest;

// FakeService answers this call with "0.1.1", so a 200 shows the request passed every check.
const std::string kAppVersionCall = R"({"method": "AppVersion", "args": []})";

TEST_F(SecurityTest, ApiNeedsTheRightBearerToken) {
  struct Case {
    std::vector<std::string> headers;
    long status;
  };
  const std::string token(kToken);
  // Only the whole token after the Bearer scheme passes: one character more or less fails, other
  // schemes or a missing scheme fail, and the scheme name is matched without regard to case.
  const Case cases[] = {
      {{}, 401},
      {{"Authorization: Bearer wrong"}, 401},
      {{"Authorization: Bearer " + token + "x"}, 401},
      {{"Authorization: Bearer " + token.substr(0, token.size() - 1)}, 401},
      {{"Authorization: Basic " + token}, 401},
      {{"Authorization: " + token}, 401},
      {{"Authorization: Bearer"}, 401},
      {{"Authorization: Bearer " + token}, 200},
      {{"Authorization: bearer " + token}, 200},
  };
  for (const Case& c : cases) {
    HttpResult result = post("/api/call", kAppVersionCall, c.headers);
    EXPECT_EQ(result.status, c.status) << (c.headers.empty() ? "no header" : c.headers[0]);
    if (c.status == 401) {
      // Each refusal names the Bearer scheme and carries a JSON error body.
      EXPECT_EQ(result.header("www-authenticate"), "Bearer");
      EXPECT_TRUE(result.json().contains("error")) << result.body;
    }
  }
  // The other API endpoints check the token too, before they look at the body.
  for (const char* endpoint : {"/api/dialog", "/api/list-dir"}) {
    EXPECT_EQ(post(endpoint, "{}", std::vector<std::string>{}).status, 401) << endpoint;
    EXPECT_EQ(post(endpoint, "{}", std::vector<std::string>{"Authorization: Bearer wrong"}).status, 401) << endpoint;
  }
}

TEST_F(SecurityTest, EventsNeedTheRightTokenInTheQuery) {
  // The event stream takes its token from the query; an empty value, a wrong one and the right one
  // with an extra "0" are all refused.
  const std::string paths[] = {"/api/events", "/api/events?token=", "/api/events?token=wrong",
                               "/api/events?token=" + std::string(kToken) + "0"};
  for (const std::string& path : paths) {
    HttpResult result = get(path);
    EXPECT_EQ(result.status, 401) << path;
  }
  auto events = subscribe();  // the right token streams
  EXPECT_NE(events->received().find("HTTP/1.1 200 OK"), std::string::npos);
  EXPECT_NE(events->received().find("Content-Type: text/event-stream"), std::string::npos);
}

TEST_F(SecurityTest, ForeignHostHeadersAreRefusedEvenWithTheToken) {
  const std::string port = std::to_string(port_);
  struct Case {
    std::string host;
    long status;
  };
  const Case cases[] = {
      {"Host: evil.example:" + port, 403},
      {"Host: evil.example", 403},
      {"Host: 127.0.0.1", 403},
      {"Host: localhost", 403},
      {"Host: 127.0.0.1:" + std::to_string(port_ + 1), 403},
      {"Host: [::1]:" + port, 403},
      {"Host: 127.0.0.1.nip.io:" + port, 403},
      {"Host: 127.0.0.1:" + port, 200},
      {"Host: localhost:" + port, 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get("/", {c.host}).status, c.status) << "page, " << c.host;
    // A valid token does not make up for a foreign Host, neither for the page nor for an API call.
    EXPECT_EQ(post("/api/call", kAppVersionCall, std::vector<std::string>{bearer(), c.host}).status, c.status)
        << "call, " << c.host;
  }
  // curl always sends a Host header, so a raw HTTP/1.0 request without one is written by hand.
  RawConnection noHost(port_);
  noHost.send("GET / HTTP/1.0\r\n\r\n");
  std::optional<RawResponse> response = noHost.readResponse();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 403);
}

TEST_F(SecurityTest, OnlyTheServersOwnOriginIsAllowed) {
  const std::string port = std::to_string(port_);
  struct Case {
    std::string origin;
    long status;
  };
  // Origin must match the server's own http origin exactly: another scheme, another port, a longer
  // host name and the literal "null" are refused.
  const Case cases[] = {
      {"Origin: http://evil.example", 403},
      {"Origin: null", 403},
      {"Origin: http://127.0.0.1:" + std::to_string(port_ + 1), 403},
      {"Origin: https://127.0.0.1:" + port, 403},
      {"Origin: http://127.0.0.1:" + port + ".evil.example", 403},
      {"Origin: http://127.0.0.1:" + port, 200},
      {"Origin: http://localhost:" + port, 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(post("/api/call", kAppVersionCall, std::vector<std::string>{bearer(), c.origin}).status, c.status)
        << c.origin;
    EXPECT_EQ(get("/", {c.origin}).status, c.status) << c.origin;
    // With an allowed Origin the wrong token gives 401, with a foreign one 403, so the Origin
    // check comes before the token check on the event stream.
    EXPECT_EQ(get("/api/events?token=wrong", {c.origin}).status, c.status == 200 ? 401 : 403) << c.origin;
  }
}

TEST_F(SecurityTest, PathsOutsideTheAssetTreeAreNotFound) {
  // None of these may resolve to a file; even "/./index.html" and "/assets/../index.html", which
  // would name an embedded file after dot-segment removal, must be 404.
  const std::string paths[] = {
      "/../",
      "/../etc/passwd",
      "/%2e%2e/%2e%2e/etc/passwd",
      "/%2E%2E/",
      "/..%2f..%2fetc%2fpasswd",
      "/assets/..%2f..%2fetc/passwd",
      "/assets/../index.html",
      "/assets/%2e%2e/index.html",
      "/assets/..\\..\\etc\\passwd",
      "/assets%5c..%5cindex.html",
      "/index.html%00",
      "/index.html%00.css",
      "/./index.html",
      "//etc/passwd",
      "/assets//placeholder.css",
      "/.git/config",
      "/assets/",
      "/etc/passwd",
      "/src/shell/assets.cc",
  };
  for (const std::string& path : paths) {
    HttpResult result = get(path);
    EXPECT_EQ(result.status, 404) << path;
    // "root:" would appear in the body if a system password file were served.
    EXPECT_EQ(result.body.find("root:"), std::string::npos) << path;
  }
  RawConnection literalNul(port_);  // a raw NUL in the target is malformed
  // The explicit length 27 keeps the NUL inside the string: "GET " 4, "/index.html" 11, NUL 1, "
  // HTTP/1.1" 9 and CRLF 2.
  literalNul.send(std::string("GET /index.html\0 HTTP/1.1\r\n", 27) + host() + "\r\n\r\n");
  std::optional<RawResponse> response = literalNul.readResponse();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 400);
}

TEST_F(SecurityTest, StaticAnswersCarryAStrictContentSecurityPolicy) {
  const std::string expectedPolicy =
      "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
      "font-src 'self' data:; connect-src 'self'; frame-src 'self'; object-src 'none'; base-uri 'none'; "
      "form-action 'none'; frame-ancestors 'none'";
  // The security headers are also required on 404 answers, such as a missing file or a path
  // outside the tree.
  for (std::string path : {"/", "/index.html", "/no-such-file.js", "/../"}) {
    HttpResult result = get(path);
    EXPECT_EQ(result.header("content-security-policy"), expectedPolicy) << path;
    EXPECT_EQ(result.header("x-content-type-options"), "nosniff") << path;
    EXPECT_EQ(result.header("referrer-policy"), "no-referrer") << path;
  }
  HttpResult page = get("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
  // The root path serves exactly the embedded index.html bytes.
  EXPECT_EQ(page.body, findAsset("index.html")->bytes);
}

TEST_F(SecurityTest, EveryEmbeddedFileIsServedWithItsContentType) {
  ASSERT_FALSE(embeddedAssets().empty());
  // Each embedded asset is served at "/" plus its stored path, with its stored bytes and content
  // type.
  for (const Asset& asset : embeddedAssets()) {
    HttpResult result = get("/" + std::string(asset.path));
    EXPECT_EQ(result.status, 200) << asset.path;
    EXPECT_EQ(result.body, asset.bytes) << asset.path;
    EXPECT_EQ(result.header("content-type"), asset.contentType) << asset.path;
    // HEAD reports the full body length in content-length but sends no body.
    HttpResult head = httpRequest(port_, "HEAD", "/" + std::string(asset.path));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-length"), std::to_string(asset.bytes.size()));
    EXPECT_TRUE(head.body.empty());
  }
  // With the placeholder assets, index.html must hold no script tag or style attribute, so it
  // works under the policy checked above.
  if (findAsset("assets/placeholder.css")) {  // the placeholder page: no inline script or style
    std::string_view page = findAsset("index.html")->bytes;
    EXPECT_EQ(page.find("<script"), std::string_view::npos);
    EXPECT_EQ(page.find("style="), std::string_view::npos);
    EXPECT_NE(page.find("<!DOCTYPE html>"), std::string_view::npos);
  }
}

TEST_F(SecurityTest, ApiAnswersAreUncachedJsonAndWrongMethodsAreRefused) {
  HttpResult answer = post("/api/call", kAppVersionCall);
  EXPECT_EQ(answer.header("content-type"), "application/json");
  EXPECT_EQ(answer.header("cache-control"), "no-store");
  // A known path with the wrong method gives 405; an unknown API path gives 404.
  EXPECT_EQ(httpRequest(port_, "GET", "/api/call").status, 405);
  EXPECT_EQ(httpRequest(port_, "POST", "/api/events", {}, std::string("{}")).status, 405);
  EXPECT_EQ(httpRequest(port_, "DELETE", "/").status, 405);
  EXPECT_EQ(post("/api/nothing", "{}").status, 404);
}

TEST(AccessToken, RandomTokensAre64HexDigitsAndDiffer) {
  Result<std::string> first = randomToken();
  Result<std::string> second = randomToken();
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->size(), 64u);
  // Only lowercase hex digits are allowed.
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*first, *second);
}

// Whole strings are compared: a prefix or a repetition does not match.
TEST(AccessToken, ComparesWholeTokensOnly) {
  EXPECT_TRUE(tokensEqual("abc", "abc"));
  EXPECT_FALSE(tokensEqual("abd", "abc"));
  EXPECT_FALSE(tokensEqual("ab", "abc"));
  EXPECT_FALSE(tokensEqual("abcabc", "abc"));
  EXPECT_FALSE(tokensEqual("", "abc"));
  // Two empty strings are unequal, so an empty token never matches anything.
  EXPECT_FALSE(tokensEqual("", ""));
}

// Sets an environment variable for one scope.
class ScopedEnvironment {
 public:
  // Keeps the earlier value, if any, so that the destructor can put it back.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name passed in must outlive this object.
  const char* name_;
  // nullopt means the variable was unset before, and the destructor unsets it again.
  std::optional<std::string> old_;
};

TEST(ServeShellToken, ComesFromTheEnvironmentOrIsRandom) {
  FakeService service;
  {
    // Without explicit options the shell takes its token from TOVRELKIT_TOKEN and puts it in the
    // URL fragment after "#token=".
    ScopedEnvironment token("TOVRELKIT_TOKEN", "from-the-environment");
    ServeShell shell(service);
    Result<int> port = shell.start();
    ASSERT_TRUE(port.ok()) << port.error();
    EXPECT_EQ(shell.token(), "from-the-environment");
    EXPECT_EQ(shell.url(), "http://127.0.0.1:" + std::to_string(*port) + "/#token=from-the-environment");
  }
  {
    // An empty variable counts as unset: each shell draws its own 64-digit random token and gets
    // its own port.
    ScopedEnvironment token("TOVRELKIT_TOKEN", "");
    ServeShell first(service), second(service);
    ASSERT_TRUE(first.start().ok());
    ASSERT_TRUE(second.start().ok());
    EXPECT_EQ(first.token().size(), 64u);
    EXPECT_NE(first.token(), second.token());
    EXPECT_NE(first.port(), second.port());
  }
  {
    // A token containing spaces or CRLF would break header lines, and start refuses it with an
    // error naming the token.
    ScopedEnvironment token("TOVRELKIT_TOKEN", "has spaces\r\nX-Injected: 1");
    ServeShell shell(service);
    Result<int> port = shell.start();
    ASSERT_FALSE(port.ok());
    EXPECT_NE(port.error().find("token"), std::string::npos);
  }
}

}  // namespace
}  // namespace tovrel::shell::http::testing
