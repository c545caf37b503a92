#include "shell/gtk/scheme_files.h"

#include <gtest/gtest.h>

#include "shell/assets.h"
#include "shell/content_policy.h"

namespace tovrel::shell::gtk {
namespace {

// Returns the value of the first header whose name matches exactly, or an empty string when none
// does, so a missing header and an empty value look the same to callers.
std::string headerOf(const SchemeAnswer& answer, std::string_view name) {
  for (const HeaderField& header : answer.headers) {
    if (header.name == name) return header.value;
  }
  return "";
}

TEST(SchemeFiles, ServesTheEmbeddedFilesOnlyEachWithItsPolicy) {
  StaticFiles embedded;
  const Asset* index = findAsset("index.html");
  ASSERT_NE(index, nullptr);

  struct Case {
    const char* uri;
    int status;
  };
  const Case cases[] = {
      {"tovrel://app/", 200},
      {"tovrel://app", 200},
      {"tovrel://app/index.html?x=1#frag", 200},
      {"tovrel://app/no-such-file.js", 404},
      {"tovrel://app/%2e%2e/%2e%2e/etc/passwd", 404},
      {"tovrel://app/..%2f..%2fetc/passwd", 404},
      {"tovrel://app/assets/../../../etc/passwd", 404},
      {"tovrel://app//etc/passwd", 404},
      {"tovrel://other/index.html", 404},
      {"tovrel://application/index.html", 404},
      {"file:///etc/passwd", 404},
  };
  for (const Case& c : cases) {
    SchemeAnswer answer = answerSchemeRequest(embedded, c.uri);
    EXPECT_EQ(answer.status, c.status) << c.uri;
    EXPECT_FALSE(headerOf(answer, "Content-Security-Policy").empty()) << c.uri;
    EXPECT_EQ(answer.contentType.find(';'), std::string::npos) << "bare MIME type for WebKit: " << c.uri;
  }

  SchemeAnswer page = answerSchemeRequest(embedded, "tovrel://app/");
  EXPECT_EQ(page.body, index->bytes);
  EXPECT_EQ(page.contentType, "text/html");
  EXPECT_EQ(headerOf(page, "Content-Security-Policy"), contentSecurityPolicyFor("index.html"));

  // The page frame may be absent from the embedded set, so this check runs only when findAsset
  // finds it; the frame must then get its own policy.
  if (findAsset(kPageFrameFile)) {
    SchemeAnswer frame = answerSchemeRequest(embedded, "tovrel://app/page-frame.html");
    EXPECT_EQ(frame.status, 200);
    EXPECT_EQ(headerOf(frame, "Content-Security-Policy"), contentSecurityPolicyFor(kPageFrameFile));
  }
}

TEST(SchemeFiles, OnlyTheApplicationMayBeTheTopPage) {
  EXPECT_TRUE(isApplicationUri("tovrel://app/"));
  EXPECT_TRUE(isApplicationUri("tovrel://app/index.html?doc=1"));
  for (const char* other : {"tovrel://app.evil/", "tovrel://other/", "https://example.org/", "about:blank",
                            "data:text/html,x", "file:///etc/passwd"}) {
    EXPECT_FALSE(isApplicationUri(other)) << other;
  }
}

}  // namespace
}  // namespace tovrel::shell::gtk
