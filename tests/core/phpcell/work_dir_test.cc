/*
 * Tests two PHP cell helpers. cellCode must prefix "<?php\n" only when the code holds no "<?", and
 * report the line shift this causes. WorkDir is created inside a scope, and the test checks its
 * name prefix, the cell file, the database image file and mode 0700. It then plants a symbolic
 * link to a file in another folder. When the scope ends, the folder must be gone and the linked
 * file must be untouched.
 */
#include "core/phpcell/work_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support/temp_dir.h"

namespace tovrel::phpcell {
namespace {

// A path that cannot be opened yields an empty string, because the failed stream inserts nothing.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CellCode, AddsTheOpeningTagOnlyWhenTheCodeHasNone) {
  struct Case {
    const char* code;
    const char* text;
    // The lineOffset is 1 when "<?php\n" was prepended, since that pushes every line of the code
    // down by one, and 0 when the text is kept as given.
    int64_t offset;
  } cases[] = {
      {"echo 1;", "<?php\necho 1;", 1},      {"", "<?php\n", 1},
      {"<?php echo 1;", "<?php echo 1;", 0}, {"<h1>Hi</h1>\n<?= 1 ?>", "<h1>Hi</h1>\n<?= 1 ?>", 0},
      {"echo '<?';", "echo '<?';", 0},  // any "<?" counts, as PHP's own runner checks it
  };
  for (const Case& c : cases) {
    CellCode got = cellCode(c.code);
    EXPECT_EQ(got.text, c.text) << c.code;
    EXPECT_EQ(got.lineOffset, c.offset) << c.code;
  }
}

TEST(WorkDir, HoldsTheCellAndTheImageAndIsRemovedWithoutFollowingLinks) {
  test_support::TempDir outside;
  std::string target = (outside.path() / "keep.txt").string();
  std::ofstream(target) << "keep";
  std::string path;
  {
    // The image bytes 'd' and 'b' are expected back unchanged at databasePath() below.
    auto dir = WorkDir::create("echo 1;", db::Image{'d', 'b'});
    ASSERT_TRUE(dir.ok()) << dir.error();
    path = (*dir)->path();
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("tovrelkit-php-", 0), 0u);
    EXPECT_EQ(readAll(path + "/cell.php"), "<?php\necho 1;");
    EXPECT_EQ(readAll((*dir)->databasePath()), "db");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the permission bits are compared: the owner may read, write and enter the folder, and
    // no one else has any access.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // What a script may leave behind: a link out of the folder.
    ASSERT_EQ(::symlink(target.c_str(), (path + "/link").c_str()), 0);
  }
  // The destructor ran at the closing brace. The target must still read "keep", so removal deleted
  // the link instead of following it.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(readAll(target), "keep");

  auto empty = WorkDir::create("echo 1;", db::Image{});
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(std::filesystem::exists((*empty)->databasePath()));  // an empty database has no file
}

}  // namespace
}  // namespace tovrel::phpcell
