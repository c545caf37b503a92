// StaticFiles: which paths may name a file, content types, and the development directory.
#include "shell/static_files.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "shell/assets.h"

namespace tovrel::shell {
namespace {

// Each accepted path starts with a slash and is made of plain segments. The refused list covers
// relative and empty paths, dot segments, trailing and doubled slashes, percent escapes, a
// backslash, a space, query and fragment marks, and an embedded NUL.
TEST(StaticFiles, OnlyPlainPathsAreServable) {
  for (std::string_view path : {"/", "/index.html", "/assets/app-1a2B_c.js", "/licenses-go.json", "/a/b/c~d@e+f"}) {
    EXPECT_TRUE(isServablePath(path)) << path;
  }
  // The NUL case is built with an explicit length of 4 because a plain literal would end at the
  // NUL, and the check would then see only "/a".
  const std::string_view refused[] = {"",         "index.html", "//",    "/..",  "/../x", "/a/../b",
                                      "/./a",     "/a/./b",     "/.env", "/a/",  "/a//b", "/%2e%2e/x",
                                      "/a%2fb",   "/a\\b",      "/a b",  "/a?b", "/a#b",  std::string_view("/a\0b", 4),
                                      "/\xc3\xa4"};
  for (std::string_view path : refused) {
    EXPECT_FALSE(isServablePath(path)) << path;
  }
}

// Paths here carry no leading slash. The extension matches regardless of case, so ".CSS" gets
// text/css. A name with no extension falls back to octet-stream, and so does "assets.d/file",
// whose only dot is in a directory name.
TEST(StaticFiles, ContentTypesFollowTheExtension) {
  struct Case {
    std::string_view path, type;
  };
  const Case cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"assets/index-9f8e.js", "text/javascript; charset=utf-8"},
      {"assets/index-9f8e.CSS", "text/css; charset=utf-8"},
      {"licenses-frontend.json", "application/json"},
      {"assets/logo.svg", "image/svg+xml"},
      {"assets/font.woff2", "font/woff2"},
      {"assets/php.wasm", "application/wasm"},
      {"README", "application/octet-stream"},
      {"assets.d/file", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(contentTypeFor(c.path), c.type) << c.path;
}

// The fixture builds a dist folder holding a page, a script and the frame page. Outside dist it
// places a secret folder and a sibling file, then adds two links inside dist that point to the
// secret folder.
class DevelopmentDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tovrel-dev-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char resolved[PATH_MAX];
    // base_ keeps the resolved form, so no symbolic link in the temp prefix is part of the paths
    // given to StaticFiles; the only links are the two made below.
    ASSERT_NE(realpath(pattern, resolved), nullptr);
    base_ = resolved;
    std::filesystem::create_directories(base_ / "dist" / "assets");
    std::filesystem::create_directories(base_ / "secret");
    std::ofstream(base_ / "dist" / "index.html") << "<!DOCTYPE html><title>dev</title>";
    std::ofstream(base_ / "dist" / "assets" / "app.js") << "export {}";
    std::ofstream(base_ / "dist" / "page-frame.html") << "<!DOCTYPE html><title>frame</title>";
    std::ofstream(base_ / "secret" / "key.txt") << "secret";
    std::ofstream(base_ / "dist-sibling.txt") << "sibling";
    // A file link and a directory link make the secret reachable by name from inside dist.
    std::filesystem::create_symlink(base_ / "secret" / "key.txt", base_ / "dist" / "assets" / "key.js");
    std::filesystem::create_directory_symlink(base_ / "secret", base_ / "dist" / "linked");
  }
  void TearDown() override { std::filesystem::remove_all(base_); }

  std::filesystem::path base_;
};

// "/" answers with index.html.
TEST_F(DevelopmentDirectoryTest, ServesItsFilesAndNothingOutsideIt) {
  StaticFiles files((base_ / "dist").string());
  StaticAnswer page = files.answer("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "<!DOCTYPE html><title>dev</title>");
  StaticAnswer script = files.answer("/assets/app.js");
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.body, "export {}");

  // Two of these reach the secret through links, two climb out with "..", "/assets" names a
  // directory and "/missing.html" does not exist. Each must give 404 with no trace of the secret
  // in the body.
  for (std::string_view path : {"/assets/key.js", "/linked/key.txt", "/../secret/key.txt", "/../dist-sibling.txt",
                                "/assets", "/missing.html"}) {
    StaticAnswer refused = files.answer(path);
    EXPECT_EQ(refused.status, 404) << path;
    EXPECT_EQ(refused.body.find("secret"), std::string::npos) << path;
  }
}

// Returns "" when the header is absent. A response without the policy therefore fails the find
// checks below.
std::string policyOf(const StaticAnswer& response) {
  for (const HeaderField& header : response.headers)
    if (header.name == "Content-Security-Policy") return header.value;
  return {};
}

// The application page runs only its own scripts; the web-cell frame runs whatever the
// document holds, so its looser policy must never reach any other file, nor a refusal.
TEST_F(DevelopmentDirectoryTest, OnlyThePageFrameGetsTheLooserPolicy) {
  StaticFiles files((base_ / "dist").string());
  // These names contain or extend "page-frame.html" but are not the exact path "/page-frame.html",
  // and they include a 404. Each must still get the strict policy.
  const std::string_view applicationFiles[] = {
      "/", "/index.html", "/assets/app.js", "/missing.html", "/page-frame.html.bak", "/assets/page-frame.html"};
  for (std::string_view path : applicationFiles) {
    std::string policy = policyOf(files.answer(path));
    EXPECT_NE(policy.find("script-src 'self';"), std::string::npos) << path;
    EXPECT_EQ(policy.find("unsafe-inline' 'unsafe-eval"), std::string::npos) << path;
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << path;
  }
  StaticAnswer frame = files.answer("/page-frame.html");
  EXPECT_EQ(frame.status, 200);
  std::string policy = policyOf(frame);
  EXPECT_NE(policy.find("'unsafe-inline'"), std::string::npos);
  EXPECT_NE(policy.find("data:"), std::string::npos);
  EXPECT_NE(policy.find("frame-ancestors 'self'"), std::string::npos);
}

// A root that does not exist gives 404 for every path, instead of the embedded files that a
// default StaticFiles serves.
TEST_F(DevelopmentDirectoryTest, AMissingDirectoryServesNothing) {
  StaticFiles files((base_ / "nowhere").string());
  EXPECT_EQ(files.answer("/").status, 404);
  EXPECT_EQ(files.answer("/index.html").status, 404);
}

TEST(EmbeddedFiles, ServeIndexForTheRoot) {
  StaticFiles files;
  StaticAnswer page = files.answer("/");
  // The ASSERT ends the test before findAsset("index.html")->bytes could be read through a null
  // pointer.
  ASSERT_NE(findAsset("index.html"), nullptr);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, findAsset("index.html")->bytes);
}

}  // namespace
}  // namespace tovrel::shell
