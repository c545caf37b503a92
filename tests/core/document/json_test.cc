/*
 * Tests the conversion between documents, cells and embedded libraries and nlohmann::json. The
 * cases cover the exact keys written, the empty values taken for missing keys, and error texts
 * that name the path of the bad field. They also check that the get<> hook throws a type_error
 * with the same text as documentFromJson's error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/document/json.h"

namespace tovrel::document {
namespace {

using nlohmann::json;

// Comparing whole json objects fails on any extra key. The text cell therefore has no lang or info
// keys, and the code cell's raw keeps both fence lines.
TEST(DocumentJsonTest, WritesExactlyTheKnownKeys) {
  const Document document = parse("---\na: 1\n---\nt\n```sql title=x\nq\n```\n");
  const json written = document;
  EXPECT_EQ(written, json::parse(R"({
    "frontMatter": "---\na: 1\n---\n",
    "newline": "\n",
    "cells": [
      {"kind": "text", "body": "t\n", "raw": "t\n", "dirty": false},
      {"kind": "code", "lang": "sql", "info": "title=x", "body": "q\n",
       "raw": "```sql title=x\nq\n```\n", "dirty": false}
    ]})"));
}

TEST(DocumentJsonTest, EmbeddedKeys) {
  const json written = Embedded{"k", "s", "b"};
  EXPECT_EQ(written, json::parse(R"({"key": "k", "sha": "s", "body": "b"})"));
  const Result<Embedded> read = embeddedFromJson(written);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->key, "k");
  EXPECT_EQ(read->sha, "s");
  EXPECT_EQ(read->body, "b");
}

TEST(DocumentJsonTest, RoundTripsThroughJson) {
  // The stray byte and the "\r\n" line ends survive the round trip through a json value and back
  // to text.
  const std::string text = "---\r\nx: 1\r\n---\r\n\xFF intro\r\n```go\r\nx\r\n```\r\n";
  const Result<Document> read = documentFromJson(json(parse(text)));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(serialize(*read), text);
}

// Missing keys take defaults: newline "\n", empty raw, and dirty false. A null info is read as an
// empty string.
TEST(DocumentJsonTest, MissingOptionalKeysTakeEmptyValues) {
  const Result<Document> read = documentFromJson(json::parse(R"({
    "cells": [{"kind": "code", "lang": "sql", "body": "SELECT 1;"},
              {"kind": "text", "body": "x", "dirty": true, "info": null}]})"));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->frontMatter, "");
  EXPECT_EQ(read->newline, "\n");
  ASSERT_EQ(read->cells.size(), 2u);
  EXPECT_EQ(read->cells[0].kind, Kind::kCode);
  EXPECT_EQ(read->cells[0].raw(), "");
  EXPECT_FALSE(read->cells[0].dirty);
  EXPECT_EQ(read->cells[1].info, "");
  EXPECT_TRUE(read->cells[1].dirty);
}

TEST(DocumentJsonTest, NamesTheBadField) {
  struct Case {
    const char* input;
    const char* error;
  };
  // Each error names one field: the document key, or the index of the cell in the array followed
  // by the cell key. A missing kind and an unknown kind give the same message.
  const Case cases[] = {
      {R"([])", "invalid document must be an object"},
      {R"({"frontMatter": 1})", "invalid document.frontMatter must be a string"},
      {R"({"newline": "\r"})", "invalid document.newline must be \"\\n\" or \"\\r\\n\""},
      {R"({"cells": {}})", "invalid document.cells must be an array"},
      {R"({"cells": [{"kind": "text"}, 3]})", "invalid cells[1] must be an object"},
      {R"({"cells": [{"body": "x"}]})", "invalid cells[0].kind must be \"text\" or \"code\""},
      {R"({"cells": [{"kind": "markdown"}]})", "invalid cells[0].kind must be \"text\" or \"code\""},
      {R"({"cells": [{"kind": "code", "lang": ["sql"]}]})", "invalid cells[0].lang must be a string"},
      {R"({"cells": [{"kind": "code", "dirty": "yes"}]})", "invalid cells[0].dirty must be a boolean"},
  };
  for (const Case& c : cases) {
    const Result<Document> read = documentFromJson(json::parse(c.input));
    ASSERT_FALSE(read.ok()) << c.input;
    EXPECT_EQ(read.error(), c.error) << c.input;
  }
  const Result<Embedded> embedded = embeddedFromJson(json::parse(R"({"key": 1})"));
  ASSERT_FALSE(embedded.ok());
  EXPECT_EQ(embedded.error(), "invalid embedded library.key must be a string");
}

// A kind of the wrong type gives "must be a string", unlike the missing kind in the table above.
// The text is searched for because what() also carries the library's own prefix.
TEST(DocumentJsonTest, GetHookThrowsTheSameText) {
  try {
    (void)json::parse(R"({"cells": [{"kind": 1}]})").get<Document>();
    FAIL() << "no exception";
  } catch (const json::type_error& error) {
    EXPECT_NE(std::string(error.what()).find("invalid cells[0].kind must be a string"), std::string::npos);
  }
  // The hook also works for a vector of cells on its own.
  const auto cells = json::parse(R"([{"kind": "text", "body": "a"}])").get<std::vector<Cell>>();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].body, "a");
}

}  // namespace
}  // namespace tovrel::document
