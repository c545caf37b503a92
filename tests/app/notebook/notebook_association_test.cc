// The file association as the front end reaches it: the three bound methods, called by name
// with JSON arguments, working under $XDG_DATA_HOME for the running test executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/desktop/desktop_entry.h"
#include "app/desktop/file_association.h"
#include "app/binding/method_table.h"
#include "app/notebook/notebook.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Members are built in the order they are declared. dir_ comes before notebook_, so options() can
// already use its path; the variables are set in the body, after the notebook has been built.
class NotebookAssociationTest : public ::testing::Test {
 protected:
  NotebookAssociationTest() : notebook_(options()), table_(notebook_) {
    // Data home points into the test folder, and PATH names a folder that does not exist, so no
    // program can be looked up on PATH during the test.
    env_.Set("XDG_DATA_HOME", dataHome().string()).Set("PATH", (dir_.path() / "no-tools").string());
  }
  // Runs before the members are destroyed, so the service stops while table_ and notebook_ still
  // exist.
  ~NotebookAssociationTest() override { notebook_.serviceShutdown(); }

  NotebookOptions options() const {
    NotebookOptions options;
    options.configDir = dir_.path() / "config";
    options.cacheDir = dir_.path() / "cache";
    return options;
  }
  fs::path dataHome() const { return dir_.path() / "data"; }

  // These three methods take no arguments, so an empty JSON array is sent.
  Answer call(const std::string& method) { return table_.call(method, json::array()); }

  test_support::TempDir dir_;
  test_support::ScopedEnv env_;
  Notebook notebook_;
  MethodTable table_;
};

TEST_F(NotebookAssociationTest, TheThreeMethodsAreBoundAndAnswerJson) {
  // The answer when association is supported but neither this program nor another one is
  // registered.
  const json none = {{"supported", true}, {"registered", false}, {"other", false}};
  Answer status = call("AssociationStatus");
  ASSERT_EQ(status.kind, Answer::Kind::Result) << status.error;
  EXPECT_EQ(json::parse(status.resultJson), none);

  Answer registered = call("RegisterFileAssociation");
  ASSERT_EQ(registered.kind, Answer::Kind::Result) << registered.error;
  EXPECT_EQ(registered.resultJson, "null");
  EXPECT_EQ(json::parse(call("AssociationStatus").resultJson),
            (json{{"supported", true}, {"registered", true}, {"other", false}}));

  // The entry starts this very executable.
  std::ifstream entry(associationFilesIn(dataHome()).desktopEntry);
  std::stringstream text;
  text << entry.rdbuf();
  // The Exec line of the entry must be what execFor builds from the executable's real path.
  // Canonicalising /proc/self/exe resolves links, so the text matches how the running executable
  // was started.
  EXPECT_EQ(desktopEntryExec(text.str()), execFor(fs::canonical("/proc/self/exe").string()));

  // A second removal, with nothing left to remove, still answers a null result and not an error.
  for (int round = 0; round < 2; ++round) {
    Answer removed = call("RemoveFileAssociation");
    EXPECT_EQ(removed.kind, Answer::Kind::Result) << removed.error;
    EXPECT_EQ(removed.resultJson, "null");
  }
  EXPECT_EQ(json::parse(call("AssociationStatus").resultJson), none);
}

TEST_F(NotebookAssociationTest, AFailureIsTheCallsErrorText) {
  // A regular file is put where the data home folder should be, so creating folders under it
  // fails.
  std::ofstream(dataHome()) << "not a directory";
  Answer registered = call("RegisterFileAssociation");
  EXPECT_EQ(registered.kind, Answer::Kind::Error);
  // The system's error text reaches the caller unchanged, prefixed with the failed step and its
  // path. Status afterwards shows that nothing was registered.
  EXPECT_EQ(registered.error, "mkdir " + dataHome().string() + ": Not a directory");
  EXPECT_EQ(json::parse(call("AssociationStatus").resultJson),
            (json{{"supported", true}, {"registered", false}, {"other", false}}));
}

}  // namespace
}  // namespace tovrel::app
