// How a headless run reports a cell: the text a person reads (header, tables with their meta
// line, what statements did, printed output, errors with their lines) and the JSON line a
// program reads.
#include "app/headless/cell_report.h"

#include <gtest/gtest.h>

namespace tovrel::app {
namespace {

using nlohmann::json;

// Builds an outcome at position 2 on the given file line, so every header reads "cell 2 ·
// <language> · line <line>". A null output leaves a null JSON value, as skipped cells have.
CellOutcome outcomeOf(const char* language, const char* status, const char* output, int line = 4) {
  CellOutcome outcome;
  outcome.position = 2;
  outcome.line = line;
  outcome.language = language;
  outcome.status = status;
  outcome.output = output ? json::parse(output) : json();
  return outcome;
}

TEST(CellReport, WritesEachKindOfOutputAsText) {
  struct Case {
    const char* name;
    CellOutcome outcome;
    const char* body;
    const char* text;
  };
  const Case cases[] = {
      {"rows and statements without rows",
       outcomeOf("sql", kStatusOk,
                 R"({"type":"sql","run":{"error":null,"results":[
                   {"verb":"CREATE","object":"TABLE","name":"t","hasRows":false,"changes":0,"millis":0.42},
                   {"verb":"INSERT","hasRows":false,"changes":1,"millis":12.3},
                   {"verb":"SELECT","hasRows":true,"columns":["id","name"],"rows":[[1,"Ada"],[2,"Bob"]],
                    "changes":0,"millis":0.05},
                   {"verb":"SELECT","hasRows":true,"columns":["n"],"rows":[],"changes":0,"millis":1},
                   {"verb":"PRAGMA","hasRows":false,"changes":0,"millis":1}]}})"),
       "",
       "── cell 2 · sql · line 4\n"
       "✓ Table t created · 0.4 ms\n"
       "✓ 1 row inserted · 12 ms\n"
       "id  name\n"
       "--  ----\n"
       " 1  Ada\n"
       " 2  Bob\n"
       "2 rows · 0.1 ms\n"
       "n\n"
       "-\n"
       "0 rows · 1.0 ms\n"
       "✓ PRAGMA done · 1.0 ms\n"},
      {"a truncated result",
       outcomeOf("sql", kStatusOk,
                 R"({"type":"sql","run":{"error":null,"results":[{"verb":"SELECT","hasRows":true,"columns":["x"],
                   "rows":[[1]],"truncated":true,"changes":0,"millis":3}]}})"),
       "", "── cell 2 · sql · line 4\nx\n-\n1\n1 row · showing the first 1 · 3.0 ms\n"},
      {"an SQL error with its line in the cell and in the file",
       outcomeOf("sql", kStatusError,
                 R"({"type":"sql","run":{"results":[],"error":{"code":"sql","message":"no such table: x",
                   "statement":"SELECT *\n  FROM x;","offset":11,"length":17}}})"),
       "SELECT 1;\n\nSELECT *\n  FROM x;\n",
       "── cell 2 · sql · line 4\n"
       "✗ SQL error · line 3 (file line 7): no such table: x\n"
       "    SELECT *\n"
       "      FROM x;\n"},
      {"an error code in the window's words",
       outcomeOf("sql", kStatusError,
                 R"({"type":"sql","run":{"results":[],"error":{"code":"attach_forbidden","message":"",
                   "statement":"ATTACH 'x' AS y","offset":0}}})"),
       "ATTACH 'x' AS y",
       "── cell 2 · sql · line 4\n"
       "✗ SQL error · line 1 (file line 5): ATTACH is not allowed: every document has exactly one database.\n"
       "    ATTACH 'x' AS y\n"},
      {"a loaded CSV table",
       outcomeOf("csv", kStatusOk,
                 R"({"type":"csv","run":{"error":null,"result":{"table":"people","columns":["id","name"],
                   "rows":1200,"primaryKey":"id"}}})"),
       "", "── cell 2 · csv · line 4\n✓ Table people: 1,200 rows, 2 columns · primary key: id\n"},
      {"a CSV error with its parameters",
       outcomeOf("csv", kStatusError,
                 R"({"type":"csv","run":{"result":null,"error":{"code":"pk_empty","message":"id",
                   "params":{"column":"id","n":1}}}})"),
       "", "── cell 2 · csv · line 4\n✗ Column id cannot be the primary key: 1 row has no value.\n"},
      {"Go output, a displayed table, a warning and an error",
       outcomeOf("go", kStatusError,
                 R"({"type":"go","logs":[
                   {"level":"log","args":[{"t":"prim","v":"hello\nworld","kind":"string"}]},
                   {"level":"display","args":[{"t":"table","columns":["a"],"rows":[[1]]}]}],
                   "warnings":[{"line":2,"column":1,"message":"x declared and not used","soft":false}],
                   "error":{"kind":"panic","message":"index out of range","line":3}})"),
       "",
       "── cell 2 · go · line 4\n"
       "hello\nworld\n"
       "a\n-\n1\n"
       "⚠ Line 2: The interpreter ran this, but the Go compiler would refuse it: x declared and not used\n"
       "✗ panic · line 3 (file line 7): index out of range\n"},
      {"a Go cell that ran too long",
       outcomeOf("go", kStatusError,
                 R"({"type":"go","logs":[],"warnings":[],"error":{"kind":"timeout","message":"10s"}})"),
       "", "── cell 2 · go · line 4\n✗ Stopped: The cell ran longer than 10s and was stopped. An endless loop?\n"},
      {"PHP output as printed and its error",
       outcomeOf("php", kStatusError,
                 R"({"type":"php","output":"<b>1</b>","html":true,"notInstalled":false,
                   "error":{"kind":"php","message":"syntax error","line":2}})"),
       "", "── cell 2 · php · line 4\n<b>1</b>\n✗ PHP error · line 2 (file line 6): syntax error\n"},
      {"PHP without its runtime says how to install it",
       outcomeOf("php", kStatusError, R"({"type":"php","output":"","html":false,"notInstalled":true})"), "",
       "── cell 2 · php · line 4\n✗ PHP cells need the PHP runtime – a one-time download. Install it in "
       "TovrelKit: Settings → PHP… → Download PHP.\n"},
      {"a failed service call",
       outcomeOf("sql", kStatusError, R"({"type":"callError","method":"Checkpoint","message":"out of memory"})"), "",
       "── cell 2 · sql · line 4\n✗ Checkpoint failed: out of memory\n"},
  };
  // Error statements are indented by four spaces, error codes such as attach_forbidden and
  // pk_empty are turned into sentences, and a count of 1 takes the singular "row".
  for (const Case& c : cases) EXPECT_EQ(cellReportText(c.outcome, c.body), c.text) << c.name;
}

// A skipped cell has no output. The text adds the reason to the header, and the JSON holds the
// reason's words in place of an output field.
TEST(CellReport, SkippedCellsSayWhy) {
  CellOutcome outcome = outcomeOf("html", kStatusSkipped, nullptr, 9);
  outcome.reason = kSkippedNeedsBrowser;
  EXPECT_EQ(cellReportText(outcome, ""), "── cell 2 · html · line 9 · skipped (needs a browser)\n");
  EXPECT_EQ(
      json::parse(cellReportJson(outcome)),
      (json{{"position", 2}, {"line", 9}, {"language", "html"}, {"status", "skipped"}, {"reason", "needs a browser"}}));
}

// The JSON line must end in its only newline, so the newline inside the row value "a\nb" has to
// stay escaped. A cell that was not skipped has no reason field.
TEST(CellReport, TheJsonLineCarriesTheOutputRecordAsItIsAndStaysOneLine) {
  CellOutcome outcome = outcomeOf("sql", kStatusOk,
                                  R"({"type":"sql","run":{"error":null,"results":[{"verb":"SELECT","hasRows":true,
                                    "columns":["t"],"rows":[["a\nb"]],"changes":0,"millis":1}]}})");
  std::string line = cellReportJson(outcome);
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  json parsed = json::parse(line);
  EXPECT_EQ(parsed["status"], "ok");
  EXPECT_EQ(parsed["output"], outcome.output);
  EXPECT_FALSE(parsed.contains("reason"));

  // Bytes that are not UTF-8 (a script's output) are replaced instead of ending the run.
  CellOutcome php = outcomeOf("php", kStatusOk, R"({"type":"php","output":"","html":false,"notInstalled":false})");
  // The lone byte \xE9 is not valid UTF-8 and comes out as U+FFFD, whose UTF-8 bytes are EF BF BD.
  php.output["output"] = std::string("caf\xE9");
  EXPECT_EQ(json::parse(cellReportJson(php))["output"]["output"], "caf\xEF\xBF\xBD");
}

// countText groups thousands with commas. millisText keeps one decimal below 10 ms and rounds to
// whole, grouped milliseconds from 10 ms on, so 1234.5 gives "1,235 ms". summaryText puts the
// three counts on one line.
TEST(CellReport, NumbersAndTimesAsTheWindowWritesThem) {
  EXPECT_EQ(countText(0), "0");
  EXPECT_EQ(countText(999), "999");
  EXPECT_EQ(countText(1000), "1,000");
  EXPECT_EQ(countText(1234567), "1,234,567");
  EXPECT_EQ(millisText(0.04), "0.0 ms");
  EXPECT_EQ(millisText(9.94), "9.9 ms");
  EXPECT_EQ(millisText(10), "10 ms");
  EXPECT_EQ(millisText(1234.5), "1,235 ms");
  EXPECT_EQ(summaryText(1, 0, 2), "1 cell ok · 0 failed · 2 skipped\n");
}

}  // namespace
}  // namespace tovrel::app
