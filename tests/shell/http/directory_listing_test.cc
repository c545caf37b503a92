// POST /api/list-dir: directory listings for the page's file chooser.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shell/http/directory_listing.h"
#include "shell/http/test_support.h"

namespace tovrel::shell::http::testing {
namespace {

// Gives each test a fresh directory under /tmp, stored with its symlinks resolved by realpath so
// it compares equal to the normalised path the endpoint answers with.
class DirectoryListingTest : public ServeShellTest {
 protected:
  void SetUp() override {
    ServeShellTest::SetUp();
    char pattern[] = "/tmp/tovrel-list-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(pattern, resolved), nullptr);
    root_ = resolved;
  }
  void TearDown() override {
    std::error_code ignored;
    // One test sets the locked directory to mode 0. Owner permissions are restored first so
    // remove_all can descend into it, and errors are ignored because most tests never create it.
    std::filesystem::permissions(root_ / "locked", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  void writeFile(const std::string& name, std::size_t size) { std::ofstream(root_ / name) << std::string(size, 'x'); }

  // The path is sent as given, so a non-string value such as a number can be posted to check the
  // 400 answer.
  HttpResult list(const nlohmann::json& path) { return post("/api/list-dir", nlohmann::json{{"path", path}}.dump()); }

  std::filesystem::path root_;
};

TEST_F(DirectoryListingTest, ListsDirectoriesFirstThenFilesByNameWithoutHiddenOnes) {
  std::filesystem::create_directory(root_ / "b_dir");
  std::filesystem::create_directory(root_ / "A_dir");
  std::filesystem::create_directory(root_ / ".hidden_dir");
  std::filesystem::create_directory_symlink(root_ / "A_dir", root_ / "link_to_dir");
  writeFile("a.txt", 3);
  writeFile("B.md", 0);
  writeFile("c.tovrel", 1000);
  writeFile(".hidden", 5);
  std::filesystem::create_symlink(root_ / "missing", root_ / "dangling");

  // The A_dir/.. suffix checks that the answer's path is the resolved root, not the text that was
  // sent.
  HttpResult result = list((root_ / "A_dir" / "..").string());  // not yet normalised
  ASSERT_EQ(result.status, 200);
  // Directories come first, then files, each group sorted by name ignoring case (A_dir before
  // b_dir, a.txt before B.md). Dot entries are left out. A symlink to a directory counts as a
  // directory, and a dangling symlink counts as a file of size 0. Directories report size 0.
  nlohmann::json expected = {
      {"path", root_.string()},
      {"parent", root_.parent_path().string()},
      {"home", homeDirectory()},
      {"entries",
       {
           {{"name", "A_dir"}, {"dir", true}, {"size", 0}},
           {{"name", "b_dir"}, {"dir", true}, {"size", 0}},
           {{"name", "link_to_dir"}, {"dir", true}, {"size", 0}},
           {{"name", "a.txt"}, {"dir", false}, {"size", 3}},
           {{"name", "B.md"}, {"dir", false}, {"size", 0}},
           {{"name", "c.tovrel"}, {"dir", false}, {"size", 1000}},
           {{"name", "dangling"}, {"dir", false}, {"size", 0}},
       }},
  };
  EXPECT_EQ(result.json(), expected);
}

TEST_F(DirectoryListingTest, AnEmptyPathListsTheHomeDirectoryAndTheRootHasNoParent) {
  char resolvedHome[PATH_MAX];
  ASSERT_NE(realpath(homeDirectory().c_str(), resolvedHome), nullptr);
  // An empty path string and a body with no path key both list the resolved home directory.
  for (const nlohmann::json& body : {nlohmann::json{{"path", ""}}, nlohmann::json::object()}) {
    HttpResult home = post("/api/list-dir", body.dump());
    EXPECT_EQ(home.json()["path"], resolvedHome) << home.body;
  }
  HttpResult root = list("/");
  EXPECT_EQ(root.json()["path"], "/");
  // The filesystem root has no parent, which is given as an empty string.
  EXPECT_EQ(root.json()["parent"], "");
}

TEST_F(DirectoryListingTest, UnreadablePathsGiveTheSystemsMessage) {
  writeFile("file.txt", 1);
  std::filesystem::create_directory(root_ / "locked");
  struct Case {
    std::string path;
    std::string error;
  };
  // Unreadable paths still answer 200, with the system's error text in an error field, and a
  // relative path gets a message of its own. Only a non-string path or a body that is not JSON
  // gives 400.
  std::vector<Case> cases = {
      {(root_ / "missing").string(), "No such file or directory"},
      {(root_ / "file.txt").string(), "Not a directory"},
      {"relative/path", "not an absolute path: relative/path"},
  };
  if (geteuid() != 0) {  // root reads anything
    chmod((root_ / "locked").c_str(), 0);
    cases.push_back({(root_ / "locked").string(), "Permission denied"});
  }
  for (const Case& c : cases) {
    HttpResult result = list(c.path);
    EXPECT_EQ(result.status, 200) << c.path;
    EXPECT_EQ(result.json(), (nlohmann::json{{"error", c.error}})) << c.path;
  }
  EXPECT_EQ(list(5).status, 400);
  EXPECT_EQ(post("/api/list-dir", "nonsense").status, 400);
}

}  // namespace
}  // namespace tovrel::shell::http::testing
