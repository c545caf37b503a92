/*
 * Tests the per-user .tovrel file association. registerAssociation writes a shared-MIME package, a
 * desktop entry and the default in mimeapps.list under a data home, then runs update-mime-database
 * and update-desktop-database. readAssociationStatus reports a FileAssociation of supported,
 * registered and other, from the mimeapps.list default and the entry's Exec line.
 * removeAssociation undoes the registration. The fixture points PATH at scripts named after the
 * tools that log each run, and puts the data home at a path with a space.
 */
#include "app/desktop/file_association.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/desktop/desktop_entry.h"
#include "core/files/file_io.h"
#include "test_support/file_modes.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using test_support::modeOf;

namespace fs = std::filesystem;

// The space in this path makes the Exec line need quoting.
constexpr char kExe[] = "/opt/tovrel kit/bin/tovrelkit";

// Reads the whole file as raw bytes for exact comparisons.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Creates missing parent directories first; the failure cases also use it to put a plain file
// where a directory is expected.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A data home (with a space in its path) in a temporary directory, and PATH pointing at
// stand-ins for the two database tools that log their arguments, one line per run.
class AssociationTest : public ::testing::Test {
 protected:
  // A fixed umask of 022 makes the 0644 and 0755 modes checked below predictable; the destructor
  // restores the old mask.
  AssociationTest() : oldUmask_(::umask(022)) {
    fs::create_directories(bin());
    // Each script appends its own base name and its arguments, each followed by '|', then a
    // newline, so one run gives one line such as "update-mime-database|<dir>|". It also prints to
    // stdout and stderr, which the code under test must put up with.
    for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
      installTool(tool, "printf '%s|' \"${0##*/}\" \"$@\" >> '" + toolLog().string() + "'\necho >> '" +
                            toolLog().string() + "'\necho noise\necho noise >&2\n");
    }
    // PATH holds only bin, so no tool installed elsewhere on the system can run.
    env_.Set("PATH", bin().string());
    // The three file paths depend only on the data home, so they are computed once for the
    // fixture.
    files_ = associationFilesIn(dataHome());
  }
  ~AssociationTest() override { ::umask(oldUmask_); }

  fs::path dataHome() const { return dir_.path() / "data home"; }
  fs::path bin() const { return dir_.path() / "bin"; }
  fs::path toolLog() const { return dir_.path() / "tools.log"; }

  void installTool(const std::string& name, const std::string& body) {
    fs::path path = bin() / name;
    writeFile(path, "#!/bin/sh\n" + body);
    // owner_all makes the script executable for the test user.
    fs::permissions(path, fs::perms::owner_all);
  }

  // The executable slot of AssociationPlaces can also hold a failure, as
  // AnUnknownExecutableIsNeverRegistered shows.
  AssociationPlaces places(const std::string& exe = kExe) const { return AssociationPlaces{dataHome(), fs::path(exe)}; }
  FileAssociation status(const std::string& exe = kExe) const { return readAssociationStatus(places(exe)); }

  std::string mimeAppsList() const { return readFile(files_.mimeAppsList); }

  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
  AssociationFiles files_;
  mode_t oldUmask_;
};

// Fields in to_json order, supported, registered and other: nothing registered, ours registered,
// or another copy's entry.
constexpr FileAssociation kNone{true, false, false};
constexpr FileAssociation kRegistered{true, true, false};
constexpr FileAssociation kOther{true, false, true};

TEST_F(AssociationTest, RegisterWritesTheThreeFilesAndReportsRegistered) {
  EXPECT_EQ(status(), kNone);
  ASSERT_TRUE(registerAssociation(places()).ok());
  EXPECT_EQ(status(), kRegistered);

  EXPECT_EQ(readFile(files_.mimePackage), mimePackageText());
  std::string package = mimePackageText();
  for (const char* part : {"<mime-type type=\"application/x-tovrel\">", "<glob pattern=\"*.tovrel\"/>",
                           "<sub-class-of type=\"text/markdown\"/>", "<comment>TovrelKit-Dokument</comment>",
                           "<icon name=\"tovrelkit\"/>"}) {
    EXPECT_NE(package.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(readFile(files_.desktopEntry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=TovrelKit\n"
            "Exec=\"/opt/tovrel kit/bin/tovrelkit\" %f\n"
            "Icon=tovrelkit\n"
            "MimeType=application/x-tovrel;\n"
            "Terminal=false\n"
            "Categories=Development;Education;\n");
  EXPECT_EQ(mimeAppsList(), "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;\n");

  // Each file is written through a ".tmp" sibling and moved into place, so no temporary may
  // remain.
  for (const fs::path& file : {files_.mimePackage, files_.desktopEntry, files_.mimeAppsList}) {
    EXPECT_EQ(modeOf(file), 0644u) << file;
    EXPECT_FALSE(fs::exists(file.string() + ".tmp")) << file;
  }
  for (const fs::path& dir : {dataHome() / "mime", dataHome() / "mime" / "packages", dataHome() / "applications"}) {
    EXPECT_EQ(modeOf(dir), 0755u) << dir;
  }
  // Each tool got the directory as one argument, although its path has a space.
  EXPECT_EQ(readFile(toolLog()), "update-mime-database|" + (dataHome() / "mime").string() + "|\n" +
                                     "update-desktop-database|" + (dataHome() / "applications").string() + "|\n");
}

// A second copy registering itself overwrites the shared entry, so the first copy then sees
// "other".
TEST_F(AssociationTest, AnotherCopyReportsOtherUntilItRegistersItself) {
  const std::string moved = "/home/u/Downloads/tovrelkit";
  ASSERT_TRUE(registerAssociation(places()).ok());
  EXPECT_EQ(status(moved), kOther);
  ASSERT_TRUE(registerAssociation(places(moved)).ok());
  EXPECT_EQ(status(moved), kRegistered);
  EXPECT_EQ(status(), kOther);
  EXPECT_EQ(desktopEntryExec(readFile(files_.desktopEntry)), "\"/home/u/Downloads/tovrelkit\" %f");
}

// The Exec path is compared without regard to letter case, but any other difference, even an extra
// character, counts as another copy.
TEST_F(AssociationTest, AnExecThatDiffersOnlyInLetterCaseCountsAsRegistered) {
  ASSERT_TRUE(registerAssociation(places("/opt/TovrelKit/TovrelKit")).ok());
  EXPECT_EQ(status("/OPT/tovrelkit/tovrelkit"), kRegistered);
  EXPECT_EQ(status("/opt/TovrelKit/TovrelKit2"), kOther);
}

// Registered needs ours first in the list under Default Applications and a plain Exec key in the
// Desktop Entry group that names this executable. Localized keys and other groups do not count;
// CRLF line ends and spaces around '=' are accepted.
TEST_F(AssociationTest, StatusReadsTheDefaultAndTheEntry) {
  const std::string ours = "[Desktop Entry]\nType=Application\nExec=\"/opt/tovrel kit/bin/tovrelkit\" %f\n";
  struct Case {
    const char* name;
    std::string mimeApps;  // empty: no file
    std::string entry;     // empty: no file
    FileAssociation expected;
  } cases[] = {
      {"nothing written", "", "", kNone},
      {"our default and entry", "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;\n", ours, kRegistered},
      {"ours first in a list", "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;vim.desktop;\n", ours,
       kRegistered},
      {"another program's default", "[Default Applications]\napplication/x-tovrel=other.desktop;\n", ours, kNone},
      {"ours second in the list", "[Default Applications]\napplication/x-tovrel=other.desktop;tovrelkit.desktop;\n",
       ours, kNone},
      {"only an added association", "[Added Associations]\napplication/x-tovrel=tovrelkit.desktop;\n", ours, kNone},
      {"default without the entry", "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;\n", "", kNone},
      {"entry without Exec", "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;\n",
       "[Desktop Entry]\nType=Application\nExec[de]=\"/opt/tovrel kit/bin/tovrelkit\" %f\n", kNone},
      {"entry with an empty Exec", "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;\n",
       "[Desktop Entry]\nExec=\n", kNone},
      {"Exec in another group", "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;\n",
       "[Desktop Action new]\nExec=\"/opt/tovrel kit/bin/tovrelkit\" %f\n", kNone},
      {"Exec of another copy", "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;\n",
       "[Desktop Entry]\nExec=\"/usr/bin/tovrelkit\" %f\n", kOther},
      {"spaced key file syntax", "[Default Applications]\r\n  application/x-tovrel = tovrelkit.desktop\r\n",
       "[Desktop Entry]\r\nExec = \"/opt/tovrel kit/bin/tovrelkit\" %f\r\n", kRegistered},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty data home, so files from the case before cannot leak in.
    fs::remove_all(dataHome());
    if (!c.mimeApps.empty()) writeFile(files_.mimeAppsList, c.mimeApps);
    if (!c.entry.empty()) writeFile(files_.desktopEntry, c.entry);
    EXPECT_EQ(status(), c.expected) << c.name;
  }
}

TEST_F(AssociationTest, AnUnknownExecutableIsNeverRegistered) {
  ASSERT_TRUE(registerAssociation(places()).ok());
  // A failed executable lookup reports nothing registered, even though an entry exists.
  AssociationPlaces unknown{dataHome(), fail("executable path: No such file or directory")};
  EXPECT_EQ(readAssociationStatus(unknown), kNone);

  fs::remove_all(dataHome());
  // Registering fails with the lookup's own error before any directory is created.
  Result<void> registered = registerAssociation(unknown);
  ASSERT_FALSE(registered.ok());
  EXPECT_EQ(registered.error(), "executable path: No such file or directory");
  EXPECT_FALSE(fs::exists(dataHome()));
}

// Another program's default is left alone, but our own entry and package are still deleted.
TEST_F(AssociationTest, RemoveLeavesAnotherProgramsDefaultAlone) {
  ASSERT_TRUE(registerAssociation(places()).ok());
  const std::string theirs = "[Default Applications]\napplication/x-tovrel=other.desktop;\ntext/plain=vim.desktop;\n";
  writeFile(files_.mimeAppsList, theirs);
  EXPECT_EQ(status(), kNone);
  ASSERT_TRUE(removeAssociation(places()).ok());
  EXPECT_EQ(mimeAppsList(), theirs);
  EXPECT_FALSE(fs::exists(files_.desktopEntry));
  EXPECT_FALSE(fs::exists(files_.mimePackage));
}

TEST_F(AssociationTest, RemoveTwiceSucceedsBothTimes) {
  ASSERT_TRUE(registerAssociation(places()).ok());
  // Drops the log lines from registering, so only the removals are counted.
  fs::remove(toolLog());
  for (int round = 0; round < 2; ++round) {
    Result<void> removed = removeAssociation(places());
    EXPECT_TRUE(removed.ok()) << round << ": " << removed.error();
    EXPECT_EQ(status(), kNone);
    EXPECT_FALSE(fs::exists(files_.desktopEntry));
    EXPECT_FALSE(fs::exists(files_.mimePackage));
    EXPECT_EQ(mimeAppsList(), "[Default Applications]\n");
  }
  // The databases are refreshed after each removal.
  std::string log = readFile(toolLog());
  // Two tools times two rounds gives four lines.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;

  fs::remove_all(dataHome());
  EXPECT_TRUE(removeAssociation(places()).ok());
  // Removal succeeds with no data home at all, and also with default-built places.
  EXPECT_TRUE(removeAssociation(AssociationPlaces{}).ok());
}

// Registering and then removing changes only the application/x-tovrel line of Default
// Applications. The new key goes right after the group's last key, before any blank line; another
// default is replaced where it stands. A missing group is added after a blank line, and a missing
// final newline is added first. CRLF line ends are kept. Only the first occurrence of the key is
// kept and rewritten; later ones are dropped, and the empty group header stays.
TEST_F(AssociationTest, MimeAppsListKeepsEverythingElseByteForByte) {
  struct Case {
    const char* name;
    std::string before;
    std::string registered;
    std::string removed;
  } cases[] = {
      {"empty file", "", "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;\n",
       "[Default Applications]\n"},
      {"other groups, comments and keys",
       "# written by hand\n[Added Associations]\ntext/markdown=typora.desktop;\n\n"
       "[Default Applications]\n# browsers\ntext/html=firefox.desktop;\nimage/png=eog.desktop;\n\n"
       "[Removed Associations]\napplication/x-tovrel=old.desktop;\n",
       "# written by hand\n[Added Associations]\ntext/markdown=typora.desktop;\n\n"
       "[Default Applications]\n# browsers\ntext/html=firefox.desktop;\nimage/png=eog.desktop;\n"
       "application/x-tovrel=tovrelkit.desktop;\n\n"
       "[Removed Associations]\napplication/x-tovrel=old.desktop;\n",
       "# written by hand\n[Added Associations]\ntext/markdown=typora.desktop;\n\n"
       "[Default Applications]\n# browsers\ntext/html=firefox.desktop;\nimage/png=eog.desktop;\n\n"
       "[Removed Associations]\napplication/x-tovrel=old.desktop;\n"},
      {"another default is replaced in place",
       "[Default Applications]\ntext/html=firefox.desktop;\napplication/x-tovrel=other.desktop;\ntext/css=code.desktop;\n",
       "[Default Applications]\ntext/html=firefox.desktop;\napplication/x-tovrel=tovrelkit.desktop;\n"
       "text/css=code.desktop;\n",
       "[Default Applications]\ntext/html=firefox.desktop;\ntext/css=code.desktop;\n"},
      {"no group yet, no final newline", "[Added Associations]\ntext/plain=vim.desktop;",
       "[Added Associations]\ntext/plain=vim.desktop;\n\n[Default Applications]\n"
       "application/x-tovrel=tovrelkit.desktop;\n",
       "[Added Associations]\ntext/plain=vim.desktop;\n\n[Default Applications]\n"},
      {"windows line endings", "[Default Applications]\r\ntext/html=firefox.desktop;\r\n",
       "[Default Applications]\r\ntext/html=firefox.desktop;\r\napplication/x-tovrel=tovrelkit.desktop;\r\n",
       "[Default Applications]\r\ntext/html=firefox.desktop;\r\n"},
      {"the key twice and the group twice",
       "[Default Applications]\napplication/x-tovrel=a.desktop;\n[Default Applications]\n"
       "application/x-tovrel=b.desktop;\n",
       "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;\n[Default Applications]\n",
       "[Default Applications]\n[Default Applications]\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dataHome());
    writeFile(files_.mimeAppsList, c.before);
    ASSERT_TRUE(registerAssociation(places()).ok()) << c.name;
    EXPECT_EQ(mimeAppsList(), c.registered) << c.name;
    EXPECT_EQ(status(), kRegistered) << c.name;
    // Removal keeps the group header even when our key was its only entry.
    ASSERT_TRUE(removeAssociation(places()).ok()) << c.name;
    EXPECT_EQ(mimeAppsList(), c.removed) << c.name;
  }
}

// Only our name leaves the list; the applications after it stay as the default.
TEST_F(AssociationTest, RemoveKeepsTheOtherApplicationsOfOurList) {
  writeFile(files_.mimeAppsList, "[Default Applications]\napplication/x-tovrel=tovrelkit.desktop;vim.desktop;\n");
  ASSERT_TRUE(removeAssociation(places()).ok());
  EXPECT_EQ(mimeAppsList(), "[Default Applications]\napplication/x-tovrel=vim.desktop;\n");
}

// Inside the double quotes, '"', '`', '$' and '\\' get a backslash and '%' is doubled, because %f
// is a field code. The key-file format then doubles each backslash again, and a newline is written
// as the two characters \n. The status check shows that reading reverses both layers.
TEST_F(AssociationTest, ExecQuotesThePathAsDesktopEntriesDemand) {
  struct Case {
    std::string exe;
    std::string execLine;  // as written in the file
  } cases[] = {
      {"/usr/bin/tovrelkit", R"(Exec="/usr/bin/tovrelkit" %f)"},
      {"/home/u/my apps/tovrelkit", R"(Exec="/home/u/my apps/tovrelkit" %f)"},
      {"/home/u/\"q\"/tovrelkit", R"(Exec="/home/u/\\"q\\"/tovrelkit" %f)"},
      {"/home/$USER/`x`/tovrelkit", R"(Exec="/home/\\$USER/\\`x\\`/tovrelkit" %f)"},
      {"/home/u/back\\slash/tovrelkit", R"(Exec="/home/u/back\\\\slash/tovrelkit" %f)"},
      {"/home/u/100%/tovrelkit", R"(Exec="/home/u/100%%/tovrelkit" %f)"},
      {"/home/u/line\nbreak/tovrelkit", R"(Exec="/home/u/line\nbreak/tovrelkit" %f)"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(registerAssociation(places(c.exe)).ok()) << c.exe;
    std::string entry = readFile(files_.desktopEntry);
    EXPECT_NE(entry.find("\n" + c.execLine + "\n"), std::string::npos) << c.exe << "\n" << entry;
    EXPECT_EQ(status(c.exe), kRegistered) << c.exe;
  }
  // The quoted argument before the key-file escaping.
  EXPECT_EQ(quoteExecArgument(R"(a"b`c$d\e%f)"), R"("a\"b\`c\$d\\e%%f")");
  // Reading the Exec value undoes the key-file escaping only: four backslashes in the file become
  // two, and the quotes stay.
  EXPECT_EQ(desktopEntryExec("[Desktop Entry]\nExec=\"/a/b\\\\\\\\c\" %f\n"), "\"/a/b\\\\c\" %f");
}

// Registering writes the package, then the entry, then mimeapps.list. The first failure ends it
// with an error of the form "verb path: reason". Files already written stay in place, an existing
// mimeapps.list keeps its old bytes, the tools do not run, and the status stays none.
TEST_F(AssociationTest, RegisterStopsAtTheFirstFailureAndKeepsWhatWasWritten) {
  const std::string existingList = "[Default Applications]\ntext/html=firefox.desktop;\n";
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    std::string error;
    bool packageWritten, entryWritten;
  } cases[] = {
      {"data home is a file", [&] { writeFile(dataHome(), "x"); }, "mkdir " + dataHome().string() + ": Not a directory",
       false, false},
      {"applications is a file", [&] { writeFile(dataHome() / "applications", "x"); },
       "mkdir " + (dataHome() / "applications").string() + ": Not a directory", true, false},
      {"mimeapps.list cannot be replaced",
       [&] {
         writeFile(files_.mimeAppsList, existingList);
         // A non-empty directory at the ".tmp" path cannot be removed, so the mimeapps.list write
         // fails before the old list is touched.
         fs::create_directories(files_.mimeAppsList.string() + ".tmp/keep");
       },
       "remove " + files_.mimeAppsList.string() + ".tmp: Is a directory", true, true},
      {"mimeapps.list cannot be read", [&] { fs::create_directories(files_.mimeAppsList / "keep"); },
       "read " + files_.mimeAppsList.string() + ": Is a directory", true, true},
  };
  // Each case starts without a data home or tool log, and then breaks one step.
  for (const Case& c : cases) {
    fs::remove_all(dataHome());
    fs::remove(toolLog());
    c.breakIt();
    Result<void> registered = registerAssociation(places());
    ASSERT_FALSE(registered.ok()) << c.name;
    EXPECT_EQ(registered.error(), c.error) << c.name;
    EXPECT_EQ(fs::is_regular_file(files_.mimePackage), c.packageWritten) << c.name;
    EXPECT_EQ(fs::is_regular_file(files_.desktopEntry), c.entryWritten) << c.name;
    if (fs::is_regular_file(files_.mimeAppsList)) {
      EXPECT_EQ(mimeAppsList(), existingList) << c.name;
    }
    EXPECT_FALSE(fs::exists(toolLog())) << c.name << ": no refresh after a failure";
    EXPECT_EQ(status(), kNone) << c.name;
  }
}

// Removal goes through every step even after a failure, joins the errors with newlines in step
// order, entry before package, and still cleans mimeapps.list and refreshes the databases.
TEST_F(AssociationTest, RemoveCollectsFailuresAndStillDoesTheRest) {
  ASSERT_TRUE(registerAssociation(places()).ok());
  fs::remove(files_.desktopEntry);
  fs::remove(files_.mimePackage);
  // Directories in place of the two files cannot be unlinked.
  fs::create_directories(files_.desktopEntry / "keep");
  fs::create_directories(files_.mimePackage / "keep");
  fs::remove(toolLog());

  Result<void> removed = removeAssociation(places());
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error(), "remove " + files_.desktopEntry.string() + ": Is a directory\nremove " +
                                 files_.mimePackage.string() + ": Is a directory");
  EXPECT_EQ(mimeAppsList(), "[Default Applications]\n");
  EXPECT_TRUE(fs::exists(toolLog())) << "the databases are refreshed after a partial removal";
}

// A tool that exits non-zero or is missing, and a PATH pointing at a directory that does not
// exist, still leave the files written and the result ok.
TEST_F(AssociationTest, MissingOrFailingDatabaseToolsAreNoError) {
  installTool("update-mime-database", "exit 3\n");
  fs::remove(bin() / "update-desktop-database");
  EXPECT_TRUE(registerAssociation(places()).ok());
  EXPECT_EQ(status(), kRegistered);
  EXPECT_TRUE(removeAssociation(places()).ok());
  env_.Set("PATH", (dir_.path() / "nowhere").string());
  EXPECT_TRUE(registerAssociation(places()).ok());
}

TEST_F(AssociationTest, StatusAnswersAllThreeKeysAsJson) {
  nlohmann::json out;
  to_json(out, FileAssociation{true, false, true});
  EXPECT_EQ(out, (nlohmann::json{{"supported", true}, {"registered", false}, {"other", true}}));
}

// The data home is XDG_DATA_HOME when it is absolute, or else HOME/.local/share, or else empty.
// The running executable is the canonical target of /proc/self/exe, so this test binary is named
// test_app.
TEST(AssociationPlaces, TakesTheDataHomeFromTheEnvironmentAndTheRunningExecutable) {
  struct Case {
    std::optional<std::string> xdgDataHome, home;
    std::string dataHome;
  } cases[] = {
      {"/xdg/data", "/home/u", "/xdg/data"},   {"relative/data", "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"}, {std::nullopt, "/home/u", "/home/u/.local/share"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    test_support::ScopedEnv env;
    env.Set("XDG_DATA_HOME", c.xdgDataHome).Set("HOME", c.home);
    EXPECT_EQ(currentAssociationPlaces().dataHome.string(), c.dataHome);
  }
  Result<fs::path> exe = runningExecutable();
  ASSERT_TRUE(exe.ok()) << exe.error();
  EXPECT_TRUE(exe->is_absolute());
  EXPECT_EQ(*exe, fs::canonical("/proc/self/exe"));
  EXPECT_EQ(exe->filename(), "test_app");
}

}  // namespace
}  // namespace tovrel::app
