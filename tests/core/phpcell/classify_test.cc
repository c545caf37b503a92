/*
 * Tests classify, which turns the PHP host's RunReport (output, timeout flag, exit text, optional
 * error line) and a line offset into an optional PhpError of kind "timeout", "runtime" or "php".
 * It also tests runReportFromJson, which reads the host's JSON, and PhpError's JSON form.
 */
#include "core/phpcell/classify.h"

#include <gtest/gtest.h>

namespace tovrel::phpcell {
namespace {

// lineOffset is subtracted from the reported error line to give the line in the user's code.
struct Case {
  const char* name;
  RunReport report;
  int64_t lineOffset;
  std::optional<PhpError> want;
};

TEST(Classify, OrdersTimeoutRuntimeAndPhpErrors) {
  ErrorLine parse{"Parse error", "syntax error", 2};
  const Case cases[] = {
      {"clean run", {"1", false, "", std::nullopt}, 1, std::nullopt},
      {"timeout beats everything", {"x", true, "module closed", parse}, 1, PhpError{"timeout", "10s", 0}},
      {"abnormal exit without an error line",
       {"", false, "module closed with exit_code(3)", std::nullopt},
       0,
       PhpError{"runtime", "module closed with exit_code(3)", 0}},
      {"abnormal exit after an error line is a PHP error",
       {"", false, "exit_code(255)", parse},
       1,
       PhpError{"php", "Parse error: syntax error", 1}},
      {"error line with a normal exit", {"", false, "", parse}, 0, PhpError{"php", "Parse error: syntax error", 2}},
      {"the added tag line never gives line 0",
       {"", false, "", ErrorLine{"Fatal error", "x", 1}},
       1,
       PhpError{"php", "Fatal error: x", 1}},
      {"a saturated line stays large",
       {"", false, "", ErrorLine{"Fatal error", "x", 2147483647}},
       1,
       PhpError{"php", "Fatal error: x", 2147483646}},
  };
  for (const Case& c : cases) {
    std::optional<PhpError> got = classify(c.report, c.lineOffset);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->kind, c.want->kind) << c.name;
    EXPECT_EQ(got->message, c.want->message) << c.name;
    EXPECT_EQ(got->line, c.want->line) << c.name;
  }
}

TEST(Classify, ReadsTheHostsReport) {
  RunReport report = runReportFromJson(nlohmann::json::parse(
      R"({"output":"a","timedOut":true,"exit":"e","phpError":{"type":"Fatal error","message":"m","line":4}})"));
  EXPECT_EQ(report.output, "a");
  EXPECT_TRUE(report.timedOut);
  EXPECT_EQ(report.exit, "e");
  ASSERT_TRUE(report.errorLine);
  EXPECT_EQ(report.errorLine->line, 4);
  RunReport empty = runReportFromJson(nlohmann::json::parse(R"({"output":"b"})"));
  EXPECT_FALSE(empty.timedOut);
  EXPECT_FALSE(empty.errorLine);
  nlohmann::json error = PhpError{"timeout", "10s", 0};
  EXPECT_EQ(error.dump(), R"({"kind":"timeout","message":"10s"})");
}

}  // namespace
}  // namespace tovrel::phpcell
