// The service methods as the front end calls them: through the method table, with JSON
// arguments, checking the JSON answers.
#include "app/notebook/notebook.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/binding/method_table.h"
#include "test_support/fake_shell.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using nlohmann::json;

class NotebookTest : public ::testing::Test {
 protected:
  // Dialogs and quitting go through the fake shell: tests set dialogPath or dialogError to script
  // the answer and read lastSave and quits afterwards; shell_ is declared before notebook_ and so
  // outlives it.
  NotebookTest() : notebook_(options()), table_(notebook_) { notebook_.attachShell(&shell_); }
  ~NotebookTest() override { notebook_.serviceShutdown(); }

  NotebookOptions options() {
    NotebookOptions options;
    options.configDir = dir_.path() / "config";
    options.cacheDir = dir_.path() / "cache";
    return options;
  }

  // Calls a method and expects it to succeed; returns its decoded result.
  json call(const std::string& method, json args) {
    Answer answer = table_.call(method, args);
    EXPECT_EQ(answer.kind, Answer::Kind::Result) << method << ": " << answer.error;
    return json::parse(answer.resultJson);
  }
  // Calls a method and expects it to fail; returns its error text.
  std::string callError(const std::string& method, json args) {
    Answer answer = table_.call(method, args);
    EXPECT_NE(answer.kind, Answer::Kind::Result) << method << " -> " << answer.resultJson;
    return answer.error;
  }

  // Members are built in declaration order: options() needs dir_ first, and table_ binds to the
  // finished notebook_.
  test_support::TempDir dir_;
  test_support::FakeShell shell_;
  Notebook notebook_;
  MethodTable table_;
};

// Every name the table binds must appear here and nowhere else; adding or removing a bound method
// means updating this list and the front end's methods.json.
TEST_F(NotebookTest, EveryMethodOfTheCatalogueIsBound) {
  std::vector<std::string> expected = {"AddRecent",
                                       "AppVersion",
                                       "AssociationStatus",
                                       "BlockClose",
                                       "Browse",
                                       "CheckPrimaryKey",
                                       "Checkpoint",
                                       "ClearBackup",
                                       "ClearRecent",
                                       "CloseSession",
                                       "ConfirmClose",
                                       "Console",
                                       "ExportHTML",
                                       "ExportRowsCSV",
                                       "ExportTableCSV",
                                       "FormatGo",
                                       "ImportCSV",
                                       "InitialPath",
                                       "InstallPHP",
                                       "Load",
                                       "LoadBackup",
                                       "OpenDialog",
                                       "PHPStatus",
                                       "Parse",
                                       "PrepareCSVData",
                                       "PrimaryKeySQL",
                                       "Query",
                                       "Recent",
                                       "RebuildSQL",
                                       "RegisterFileAssociation",
                                       "RemoveFileAssociation",
                                       "RemovePHP",
                                       "RemoveRecent",
                                       "Render",
                                       "Reset",
                                       "RestoreState",
                                       "RowsCSV",
                                       "RunCSV",
                                       "RunGo",
                                       "RunPHP",
                                       "RunSQL",
                                       "Save",
                                       "SaveBackup",
                                       "SaveDialog",
                                       "Schema",
                                       "SearchFiles",
                                       "SerializeDoc",
                                       "SetDirty",
                                       "TableCSV",
                                       "TakeOpenRequests"};
  // The methods of JavaScript cells' libraries.
  expected.insert(expected.end(), {"AddLib", "LibList", "ResolveLibs", "SetLibVersions"});
  // names() is compared as a sorted list, so the expected names are sorted first.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(table_.names(), expected);

  // The front end's typed boundary lists the same methods: a sorted JSON array of names.
  const char* listPath = TOVREL_SOURCE_DIR "/frontend/src/lib/service/methods.json";
  std::ifstream listed(listPath);
  ASSERT_TRUE(listed) << "cannot read " << listPath;
  // The front end's list must match exactly, including its order, so it must be kept sorted too.
  EXPECT_EQ(json::parse(listed).get<std::vector<std::string>>(), table_.names())
      << listPath << " differs from the bound methods";
  // The notebook's own serviceShutdown is not exposed to the front end, so the table reports the
  // name as unknown rather than calling it.
  Answer unknown = table_.call("ServiceShutdown", json::array());
  EXPECT_EQ(unknown.kind, Answer::Kind::UnknownMethod);
  EXPECT_EQ(call("AppVersion", json::array()), "0.1.1");
}

TEST_F(NotebookTest, RunSQLAnswersResultsAndCellErrorsAsResults) {
  // Empty SQL answers no results and a null error; a cell error is still a Result answer, not a
  // method failure.
  EXPECT_EQ(call("RunSQL", {"d1", ""}), (json{{"results", json::array()}, {"error", nullptr}}));
  json run = call("RunSQL", {"d1", "CREATE TABLE t(x); SELEC 1"});
  EXPECT_EQ(run["results"].size(), 1u);
  EXPECT_EQ(run["error"]["code"], "sql");
  // The CREATE ran before the error, hence one result; offset 19 is the zero-based position of
  // SELEC, since CREATE TABLE t(x); takes 18 characters and a space follows.
  EXPECT_EQ(run["error"]["offset"], 19);
}

TEST_F(NotebookTest, QueryBindsJSONNumbersAsReal) {
  call("RunSQL", {"d1", "CREATE TABLE t(v)"});
  // The JSON number 5 is stored as a real, which typeof reports; an array as a parameter is
  // refused as an sql error inside the answer.
  json inserted = call("Query", {"d1", "INSERT INTO t VALUES (?)", json::array({5})});
  EXPECT_TRUE(inserted["error"].is_null());
  json type = call("Query", {"d1", "SELECT typeof(v) FROM t", json::array()});
  EXPECT_EQ(type["result"]["rows"][0][0], "real");
  json refused = call("Query", {"d1", "SELECT ?", json::array({json::array({1})})});
  EXPECT_EQ(refused["error"]["code"], "sql");
}

TEST_F(NotebookTest, ConsoleWorksOnAThrowAwayCopy) {
  call("RunSQL", {"d1", "CREATE TABLE a(x)"});
  // Console runs on a copy of the state: the listing shows a and the new x, two rows, but x never
  // reaches the live database.
  json created = call("Console", {"d1", "@live", "CREATE TABLE x(a); SELECT name FROM sqlite_schema"});
  EXPECT_EQ(created["results"][1]["rows"].size(), 2u);
  // An empty state name reads the live state, which still holds only a.
  json again = call("Console", {"d1", "", "SELECT name FROM sqlite_schema"});
  EXPECT_EQ(again["results"][0]["rows"], json::array({json::array({"a"})}));
  EXPECT_EQ(call("Schema", {"d1", "@live"}).size(), 1u);
  EXPECT_EQ(callError("Console", {"d1", "c7", "SELECT 1"}), "state_unknown");
}

// An empty or never-opened session answers an empty schema; a checkpoint name is unknown until
// Checkpoint has saved it.
TEST_F(NotebookTest, StatesOfTheDataPanel) {
  EXPECT_EQ(call("Schema", {"d1", "@empty"}), json::array());
  EXPECT_EQ(call("Schema", {"fresh", "@live"}), json::array());
  EXPECT_EQ(callError("Schema", {"d1", "c1"}), "state_unknown");
  call("RunSQL", {"d1", "CREATE TABLE t(id, name); INSERT INTO t VALUES (1, 'a'), (2, 'b')"});
  call("Checkpoint", {"d1", "c1"});
  call("RunSQL", {"d1", "DROP TABLE t"});
  EXPECT_EQ(call("Schema", {"d1", "c1"})[0]["name"], "t");
  // Browsing t by id with true gives id 2 first, so true orders descending; the offset is 0 and
  // the limit 10.
  EXPECT_EQ(call("Browse", {"d1", "c1", "t", "id", true, 0, 10})["rows"][0][0], 2);
  EXPECT_EQ(call("CheckPrimaryKey", {"d1", "c1", "t", "id"})["ok"], true);
  EXPECT_FALSE(call("PrimaryKeySQL", {"d1", "c1", "t", "id"}).empty());
  EXPECT_FALSE(call("RebuildSQL", {"d1", "c1", "t", json{{"primaryKey", "id"}}}).empty());
  EXPECT_EQ(call("TableCSV", {"d1", "c1", "t", "comma"}), "id,name\n1,a\n2,b\n");
  // The checkpoint keeps t while the live state, after the DROP, has none.
  EXPECT_EQ(call("Schema", {"d1", "@live"}), json::array());
  call("RestoreState", {"d1", "c1"});
  EXPECT_EQ(call("Schema", {"d1", ""}).size(), 1u);
  // RestoreState accepts only a saved checkpoint, not @live; Reset discards every checkpoint of
  // the session.
  EXPECT_EQ(callError("RestoreState", {"d1", "@live"}), "state_unknown");
  call("Reset", {"d1"});
  EXPECT_EQ(callError("Schema", {"d1", "c1"}), "state_unknown");
}

TEST_F(NotebookTest, CloseSessionGivesAFreshSessionNextTime) {
  call("RunSQL", {"d1", "CREATE TABLE t(x)"});
  call("CloseSession", {"d1"});
  // Closing a session that never existed is not an error.
  call("CloseSession", {"never-opened"});
  EXPECT_EQ(call("Schema", {"d1", "@live"}), json::array());
}

TEST_F(NotebookTest, RunCSVAnswersTheTableOrTheError) {
  json loaded = call("RunCSV", {"d1", "table=people", "id,name\n1,Ann\n2,Bob\n"});
  // The CSV's id column is taken as the primary key; a header with no table name fails with
  // csv_no_table inside the answer.
  EXPECT_EQ(loaded["result"]["primaryKey"], "id");
  EXPECT_TRUE(loaded["error"].is_null());
  json failed = call("RunCSV", {"d1", "sep=;", "a\n"});
  EXPECT_TRUE(failed["result"].is_null());
  EXPECT_EQ(failed["error"]["code"], "csv_no_table");
}

TEST_F(NotebookTest, ExportTableCSVWritesTheChosenFile) {
  call("RunSQL", {"d1", "CREATE TABLE t(a, b); INSERT INTO t VALUES (2.5, 'x')"});
  struct Case {
    std::string chosen;
    std::string written;
  } cases[] = {{"data", "data.csv"}, {"data.txt", "data.txt"}};
  for (const auto& c : cases) {
    shell_.dialogPath = (dir_.path() / c.chosen).string();
    EXPECT_EQ(call("ExportTableCSV", {"d1", "@live", "t", "excel"}), (dir_.path() / c.written).string());
    std::ifstream file(dir_.path() / c.written, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The excel format writes a UTF-8 byte-order mark, semicolons, CRLF line ends and a decimal
    // comma, so 2.5 becomes 2,5.
    EXPECT_EQ(text,
              "\xEF\xBB\xBF"
              "a;b\r\n2,5;x\r\n");
  }
  // The save dialog is offered the table's name plus .csv and one *.csv filter.
  EXPECT_EQ(shell_.lastSave.defaultFilename, "t.csv");
  ASSERT_EQ(shell_.lastSave.filters.size(), 1u);
  EXPECT_EQ(shell_.lastSave.filters[0].pattern, "*.csv");

  shell_.dialogPath = "";
  // An empty dialog path counts as cancelled and answers an empty path; a dialog error becomes the
  // method's error text.
  EXPECT_EQ(call("ExportRowsCSV", {json::array({"a"}), json::array({json::array({1})}), "result", "comma"}), "");
  shell_.dialogError = "cancelled";
  EXPECT_EQ(callError("ExportTableCSV", {"d1", "@live", "t", "comma"}), "cancelled");
}

TEST_F(NotebookTest, ImportCSVChecksTheSizeBeforeReading) {
  shell_.dialogPath = "";
  // With no file chosen, the import answers null.
  EXPECT_EQ(call("ImportCSV", json::array()), nullptr);
  auto big = dir_.path() / "big.csv";
  { std::ofstream create(big); }
  // The 25 MiB file is sparse; it is refused as csv_too_large from its size alone.
  std::filesystem::resize_file(big, 25 * 1024 * 1024);
  shell_.dialogPath = big.string();
  EXPECT_EQ(callError("ImportCSV", json::array()), "csv_too_large");
  auto small = dir_.path() / "Kunden Liste.csv";
  std::ofstream(small) << "id;name\r\n1;Ann\r\n";
  shell_.dialogPath = small.string();
  json imported = call("ImportCSV", json::array());
  // The table name comes from the file name, lower-cased with the space turned into an underscore;
  // the semicolon separator is detected and CRLF becomes LF in the body.
  EXPECT_EQ(imported["table"], "kunden_liste");
  EXPECT_EQ(imported["info"], "table=kunden_liste sep=;");
  EXPECT_EQ(imported["body"], "id;name\n1;Ann\n");
}

TEST_F(NotebookTest, PrepareCSVDataDecodesBase64) {
  json prepared = call("PrepareCSVData", {"a.csv", "YSxiCjEsMgo="});  // "a,b\n1,2\n"
  // One row is counted for this text, whose first line is the header.
  EXPECT_EQ(prepared["rows"], 1);
  EXPECT_FALSE(callError("PrepareCSVData", {"a.csv", "not base64!"}).empty());
}

TEST_F(NotebookTest, OpenQueueAndCloseProtocol) {
  notebook_.queueOpen("/a.tovrel");
  // An empty path is dropped from the queue, and taking the requests empties it, so the second
  // take answers an empty array.
  notebook_.queueOpen("");
  notebook_.queueOpen("/b.md");
  EXPECT_EQ(call("TakeOpenRequests", json::array()), json::array({"/a.tovrel", "/b.md"}));
  EXPECT_EQ(call("TakeOpenRequests", json::array()), json::array());

  // BlockClose answers true only while the document is dirty; ConfirmClose quits through the shell
  // once and clears the block.
  EXPECT_EQ(call("BlockClose", json::array()), false);
  call("SetDirty", {true});
  EXPECT_EQ(call("BlockClose", json::array()), true);
  call("ConfirmClose", json::array());
  EXPECT_EQ(shell_.quits, 1);
  EXPECT_EQ(call("BlockClose", json::array()), false);
}

TEST_F(NotebookTest, BadArgumentsNeverReachTheMethod) {
  struct Case {
    const char* method;
    json args;
  } cases[] = {
      {"RunSQL", json::array({"d1"})},
      {"RunSQL", json::array({1, "SELECT 1"})},
      {"Browse", json::array({"d1", "", "t", "", "yes", 0, 10})},
      {"Save", json::array({"/tmp/x", json{{"cells", 5}}, json::array()})},
      {"RowsCSV", json::array({json::array({"a"}), json::array({json::array({json::array()})}), "comma"})},
  };
  for (const auto& c : cases) {
    Answer answer = table_.call(c.method, c.args);
    EXPECT_EQ(answer.kind, Answer::Kind::BadArguments) << c.method << " " << c.args.dump();
    // Error texts start with the method name and a colon.
    EXPECT_TRUE(answer.error.starts_with(std::string(c.method) + ": ")) << answer.error;
  }
}

TEST_F(NotebookTest, HugeAndInvalidTextsGiveAnswersNotCrashes) {
  // 8 MB of SQL in one statement, and bytes that are not UTF-8 in SQL, CSV and documents.
  std::string huge = "SELECT '" + std::string(8 * 1024 * 1024, 'x') + "' AS big";
  json ran = call("RunSQL", {"d1", huge});
  EXPECT_TRUE(ran["error"].is_null());
  // All 8 MiB of the string come back in the single row.
  EXPECT_EQ(ran["results"][0]["rows"][0][0].get<std::string>().size(), 8u * 1024 * 1024);

  std::string invalid =
      "SELECT 'a\xff\xfe"
      "b' AS \"c\xc3\"";
  Answer answer = table_.call("RunSQL", json{"d1", invalid});
  ASSERT_EQ(answer.kind, Answer::Kind::Result);
  // Bytes that are not UTF-8 still yield text that parses as JSON.
  EXPECT_TRUE(json::accept(answer.resultJson));

  Answer csv = table_.call("RunCSV", json{"d1", "table=bytes", "a,b\n\xff,2\n"});
  ASSERT_EQ(csv.kind, Answer::Kind::Result);
  EXPECT_TRUE(json::accept(csv.resultJson));

  Answer parsed = table_.call("Parse", json{"# \xe4\n```sql\nSELECT 1\n"});
  ASSERT_EQ(parsed.kind, Answer::Kind::Result);
  // A heading and an unclosed sql fence give two cells.
  EXPECT_EQ(json::parse(parsed.resultJson)["cells"].size(), 2u);
  // The table still answers after these inputs.
  EXPECT_EQ(call("AppVersion", json::array()), "0.1.1");
}

}  // namespace
}  // namespace tovrel::app
