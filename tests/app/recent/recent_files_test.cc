/*
 * Tests RecentFiles, which keeps a newest-first list of opened documents as indented JSON at a
 * given path. add() cleans file paths and makes them absolute, replaces an entry that names the
 * same path and trims the list to kMaxRecentFiles; content URIs are stored as given, with the name
 * the caller passes. recent() reads the list back, filling in each file's name, directory, a title
 * from its first bytes and a missing flag, without rewriting the file. Malformed lists read as
 * empty, write errors come back as Result errors, and concurrent adds lose no entry.
 */
#include "app/recent/recent_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

namespace fs = std::filesystem;

class RecentFilesTest : public ::testing::Test {
 protected:
  // Writes the content under the temp directory, creating parent folders, and returns the full
  // path.
  std::string write(const std::string& name, const std::string& content) {
    fs::path path = dir_.path() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  // Reads the stored list file raw, past RecentFiles, to check the exact bytes written.
  std::string listText() {
    std::ifstream in(listPath_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const RecentFile& file : recent_.recent()) out.push_back(file.path);
    return out;
  }

  test_support::TempDir dir_;
  // Declared after dir_, so the temp directory exists before the path and recent_ are built from
  // it; members are initialised in declaration order.
  fs::path listPath_ = dir_.path() / "config" / "recent.json";
  RecentFiles recent_{listPath_};
};

TEST_F(RecentFilesTest, AddingTheSamePathAgainMovesItToTheFront) {
  std::string a = write("a.tovrel", "# A\n");
  std::string b = write("b.tovrel", "# B\n");
  ASSERT_TRUE(recent_.add(a, "").ok());
  timeutil::Timestamp firstOpened = recent_.recent()[0].opened;
  ASSERT_TRUE(recent_.add(b, "").ok());
  // Differently cased, uncleaned forms of the same path replace the old entry.
  std::string sameAsA = (dir_.path() / "." / "sub" / ".." / "A.TOVREL").string();
  ASSERT_TRUE(recent_.add(sameAsA, "").ok());
  std::vector<RecentFile> files = recent_.recent();
  ASSERT_EQ(files.size(), 2u);
  // The new spelling, cleaned, replaces the stored path, and the entry moves ahead of b.
  EXPECT_EQ(files[0].path, (dir_.path() / "A.TOVREL").string());
  EXPECT_EQ(files[1].path, b);
  // The re-added entry gets a fresh opened time, not earlier than the first.
  EXPECT_FALSE(files[0].opened.before(firstOpened));
}

TEST_F(RecentFilesTest, KeepsTheTwelveNewest) {
  // Thirteen adds against a limit of twelve: f0, the oldest, falls off, leaving f12 first and f1
  // last.
  for (int i = 0; i < 13; ++i) {
    ASSERT_TRUE(recent_.add(write(std::string("f") + std::to_string(i) + ".md", ""), "").ok());
  }
  std::vector<std::string> listed = paths();
  ASSERT_EQ(listed.size(), kMaxRecentFiles);
  EXPECT_EQ(listed.front(), (dir_.path() / "f12.md").string());
  EXPECT_EQ(listed.back(), (dir_.path() / "f1.md").string());
}

TEST_F(RecentFilesTest, StoresRelativePathsMadeAbsolute) {
  fs::path saved = fs::current_path();
  fs::current_path(dir_.path());
  // The relative path is resolved against the working directory at the time of the add, so the
  // directory is changed only around the call; for file paths the given name is not used.
  Result<void> added = recent_.add("sub/../rel.tovrel", "ignored name");
  fs::current_path(saved);
  ASSERT_TRUE(added.ok());
  std::vector<RecentFile> files = recent_.recent();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].path, (fs::canonical(dir_.path()) / "rel.tovrel").string());
  EXPECT_EQ(files[0].name, "rel.tovrel");
  EXPECT_EQ(files[0].dir, fs::canonical(dir_.path()).string());
  // The file was never created, so it is reported as missing.
  EXPECT_TRUE(files[0].missing);
  // The unused name is not written to the list file either.
  EXPECT_EQ(listText().find("ignored name"), std::string::npos);
}

TEST_F(RecentFilesTest, ContentUrisAreKeptAsGivenWithTheirNames) {
  ASSERT_TRUE(recent_.add("content://docs/Doc%201", "Doc 1").ok());
  // URIs compare byte for byte, so this one makes a second entry; a URI gets no dir or title and
  // is not marked missing.
  ASSERT_TRUE(recent_.add("content://docs/doc%201", "doc 1").ok());  // another URI: bytes differ
  std::vector<RecentFile> files = recent_.recent();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, "content://docs/doc%201");
  EXPECT_EQ(files[0].name, "doc 1");
  EXPECT_EQ(files[0].dir, "");
  EXPECT_EQ(files[0].title, "");
  EXPECT_FALSE(files[0].missing);
  ASSERT_TRUE(recent_.remove("content://docs/Doc%201").ok());
  EXPECT_EQ(paths(), std::vector<std::string>{"content://docs/doc%201"});
}

TEST_F(RecentFilesTest, RecentReadsTitlesAndMarksMissingFiles) {
  std::string titled = write("t.tovrel", "---\ntitle: x\n---\n```\n# not this\n```\n# The Title\n");
  // kTitlePrefixBytes newlines push the heading past the bytes recent() reads for a title, so none
  // is found though the file exists.
  std::string late = write("late.md", std::string(kTitlePrefixBytes, '\n') + "# Too late\n");
  std::string gone = write("gone.md", "# Gone\n");
  // Added in this order, titled ends first and gone last.
  for (const std::string& path : {gone, late, titled}) ASSERT_TRUE(recent_.add(path, "").ok());
  fs::remove(gone);
  std::vector<RecentFile> files = recent_.recent();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].title, "The Title");
  EXPECT_EQ(files[0].name, "t.tovrel");
  EXPECT_EQ(files[0].dir, dir_.path().string());
  EXPECT_FALSE(files[0].missing);
  EXPECT_EQ(files[1].title, "");
  EXPECT_FALSE(files[1].missing);
  EXPECT_EQ(files[2].title, "");
  EXPECT_TRUE(files[2].missing);
  EXPECT_EQ(paths().size(), 3u);  // Recent never rewrites the list
}

TEST_F(RecentFilesTest, RemoveAndClear) {
  std::string a = write("a.md", "");
  std::string b = write("b.md", "");
  ASSERT_TRUE(recent_.add(a, "").ok());
  ASSERT_TRUE(recent_.add(b, "").ok());
  // Remove matches with the same cleaned, case-blind comparison, so a doubled slash and a capital
  // A still name a.md.
  ASSERT_TRUE(recent_.remove(dir_.path().string() + "//A.md").ok());
  EXPECT_EQ(paths(), std::vector<std::string>{b});
  ASSERT_TRUE(recent_.clear().ok());
  // Clear writes an empty JSON array rather than deleting the file.
  EXPECT_EQ(listText(), "[]");
  EXPECT_TRUE(recent_.recent().empty());
}

TEST_F(RecentFilesTest, WritesIndentedJsonNewestFirstWithMode644) {
  ASSERT_TRUE(recent_.add("content://x", "X").ok());
  ASSERT_TRUE(recent_.add("/abs/y.md", "").ok());
  nlohmann::json list = nlohmann::json::parse(listText());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["path"], "/abs/y.md");
  // A file path's entry has no name key, while the URI keeps the name given to add.
  EXPECT_FALSE(list[0].contains("name"));
  EXPECT_EQ(list[1]["name"], "X");
  EXPECT_TRUE(timeutil::parseRfc3339(list[0]["opened"].get<std::string>()).has_value());
  // Two-space indentation, with path written before opened.
  EXPECT_EQ(listText().substr(0, 9), "[\n  {\n   ");
  EXPECT_LT(listText().find("\"path\""), listText().find("\"opened\""));
  struct stat info {};
  ASSERT_EQ(::stat(listPath_.c_str(), &info), 0);
  // umask can be read only by setting it, so it is set to 0 and put back; the file's mode is 0644
  // less the masked bits.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0644u & ~mask);
}

TEST_F(RecentFilesTest, MalformedListsReadAsEmptyAndAreOverwritten) {
  const char* malformed[] = {
      "not json", "{}", "[1]", R"([{"path": 5}])", R"([{"path": "/a", "opened": "yesterday"}])",
  };
  for (const char* text : malformed) {
    write("config/recent.json", text);
    EXPECT_TRUE(recent_.recent().empty()) << text;
  }
  // A missing or null opened field, a null array element and unknown keys are all accepted, three
  // entries in all, and a missing opened time reads as the zero timestamp below.
  write("config/recent.json", R"([{"path": "/a"}, null, {"path": "/b", "opened": null, "extra": 1}])");
  std::vector<RecentFile> files = recent_.recent();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(timeutil::formatRfc3339(files[0].opened), "0001-01-01T00:00:00Z");
  write("config/recent.json", "garbage");
  // add() on an unreadable list starts from empty and overwrites the file.
  ASSERT_TRUE(recent_.add("/c.md", "").ok());
  EXPECT_EQ(paths(), std::vector<std::string>{"/c.md"});
}

TEST_F(RecentFilesTest, WithoutAListPathNothingIsStored) {
  // With no list path each call succeeds and nothing is kept, even for an empty path.
  RecentFiles none(std::nullopt);
  EXPECT_TRUE(none.add("/a.md", "").ok());
  EXPECT_TRUE(none.remove("/a.md").ok());
  EXPECT_TRUE(none.clear().ok());
  EXPECT_TRUE(none.recent().empty());
  EXPECT_TRUE(none.add("", "").ok());
}

TEST_F(RecentFilesTest, WriteErrorsAreReturned) {
  write("blocker", "a file where the directory should be");
  // A regular file where the config directory should be makes the write fail, and the system's
  // error text is returned.
  RecentFiles blocked(dir_.path() / "blocker" / "recent.json");
  Result<void> added = blocked.add("/a.md", "");
  ASSERT_FALSE(added.ok());
  EXPECT_NE(added.error().find("Not a directory"), std::string::npos) << added.error();
}

TEST_F(RecentFilesTest, ConcurrentAddsNeverLoseAnEntry) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    // Six threads each add two distinct paths, twelve in all, exactly the list limit, so a lost
    // update would show as a shorter list.
    threads.emplace_back([this, t] {
      for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(recent_.add(std::string("/t") + std::to_string(t) + "/" + std::to_string(i), "").ok());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(paths().size(), 12u);  // every read-modify-write saw the ones before it
}

TEST(RecentFileJson, HasEveryKey) {
  // The expected text shows Timestamp{0, 0, 3600} as the epoch at a +01:00 offset, with the keys
  // in sorted order.
  RecentFile file{"/d/a.md", "a.md", "/d", "T", timeutil::Timestamp{0, 0, 3600}, true};
  nlohmann::json json = file;
  EXPECT_EQ(
      json.dump(),
      R"({"dir":"/d","missing":true,"name":"a.md","opened":"1970-01-01T01:00:00+01:00","path":"/d/a.md","title":"T"})");
}

TEST(SamePath, ComparesCleanedPathsIgnoringCaseButUrisExactly) {
  // File paths are cleaned and compared case-insensitively; content URIs are compared byte for
  // byte, without cleaning.
  EXPECT_TRUE(samePath("/a/b/../C.md", "/A/c.MD"));
  EXPECT_TRUE(samePath("/a//b/", "/a/b"));
  EXPECT_FALSE(samePath("/a/b", "/a/c"));
  EXPECT_FALSE(samePath("content://A", "content://a"));
  EXPECT_FALSE(samePath("content://a/./b", "content://a/b"));
  EXPECT_TRUE(samePath("content://a", "content://a"));
}

}  // namespace
}  // namespace tovrel::app
