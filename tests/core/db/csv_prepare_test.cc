/*
 * Tests the steps that turn an uploaded file into loadable CSV. tableName derives a table name
 * from a file name, and decodeWindows1252 converts such bytes to UTF-8. prepareCsv combines these
 * steps and returns the normalised body, an info string naming the table and any separator other
 * than comma, the number of records after the header, and whether the bytes were converted.
 * Preparation errors are prefixed with "csv:".
 */
#include "core/db/csv_prepare.h"

#include <gtest/gtest.h>

#include "core/db/csv_encoding.h"

namespace tovrel::db {
namespace {

TEST(CsvTableName, DerivesTableNamesFromFileNames) {
  struct Case {
    const char* fileName;
    const char* expected;
  };
  // Only the base name after the last slash or backslash is used, lowercased and without its last
  // extension. Some letters are spelled out in ASCII. Other characters, in runs, become one
  // underscore, while an underscore stays as it is. Underscores are trimmed at both ends, a
  // leading digit gets the prefix t_, and a name left empty becomes daten.
  const Case cases[] = {
      {"C:\\data\\Kunden Liste 2024.CSV", "kunden_liste_2024"},
      {"\xC3\x9C"
       "bersicht.csv",
       "uebersicht"},  // Übersicht
      {"/home/u/Gr\xC3\xB6\xC3\x9F"
       "e-\xC3\x84rger.txt",
       "groesse_aerger"},  // Größe-Ärger
      {"Stra\xC3\x9F"
       "e \xE1\xBA\x9E.csv",
       "strasse_ss"},                         // Straße ẞ
      {"r\xC3\xA9sum\xC3\xA9.csv", "r_sum"},  // résumé
      {"2024.csv", "t_2024"},
      {"!!!.csv", "daten"},
      {".csv", "daten"},
      {"", "daten"},
      {"a/b\\c.d.csv", "c_d"},
      {"noext", "noext"},
      {"__x__.csv", "x"},
      {"a _b.csv", "a__b"},
      {"dir.v2/data", "data"},
      {"Mixed CASE--and   runs.tsv", "mixed_case_and_runs"},
  };
  for (const Case& c : cases) EXPECT_EQ(tableName(c.fileName), c.expected) << c.fileName;
}

TEST(CsvEncoding, DecodesWindows1252) {
  // Bytes below 0x80 stay as they are, and each other byte becomes a multi-byte UTF-8 sequence.
  EXPECT_EQ(decodeWindows1252("K\xE4se \x80 \x93x\x94 \xFF"),
            "K\xC3\xA4se \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC3\xBF");
  // The undefined bytes keep their value as C1 control characters.
  EXPECT_EQ(decodeWindows1252("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
}

struct PrepareCase {
  const char* name;
  std::string bytes;
  std::string body;
  std::string info;
  int64_t rows;
  bool converted;
};

TEST(CsvPrepare, PreparesFiles) {
  const PrepareCase cases[] = {
      {"windows-1252", "Name\nK\xE4se\n", "Name\nK\xC3\xA4se\n", "table=kunden", 1, true},
      {"byte-order mark and CR LF",
       "\xEF\xBB\xBF"
       "a;b\r\n1;2\r\n3;4",
       "a;b\n1;2\n3;4\n", "table=kunden sep=;", 2, false},
      {"lone CR", "a\rb\r\r", "a\nb\n\n", "table=kunden", 1, false},
      {"tab", "a\tb\n1\t2\n", "a\tb\n1\t2\n", "table=kunden sep=tab", 1, false},
      {"utf-8 kept", "\xC3\xA4,b\n", "\xC3\xA4,b\n", "table=kunden", 0, false},
      {"quoted line ends normalised", "\"x\r\ny\"\r\n", "\"x\ny\"\n", "table=kunden", 0, false},
      {"leading blanks kept", " a, b\n", " a, b\n", "table=kunden", 0, false},
  };
  for (const PrepareCase& c : cases) {
    auto imported = prepareCsv("Kunden.csv", c.bytes);
    ASSERT_TRUE(imported.ok()) << c.name << ": " << imported.error();
    EXPECT_EQ(imported->body, c.body) << c.name;
    EXPECT_EQ(imported->info, c.info) << c.name;
    EXPECT_EQ(imported->table, "kunden") << c.name;
    EXPECT_EQ(imported->rows, c.rows) << c.name;
    EXPECT_EQ(imported->converted, c.converted) << c.name;
  }
}

TEST(CsvPrepare, FailsOnEmptyOrUnreadableFiles) {
  struct Case {
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"", "csv: empty file"},
      {"\xEF\xBB\xBF\r\n\n", "csv: empty file"},
      {"a\n\"x", "csv: line 2, column 1: quoted field not closed"},
      {" \"a\"\n", "csv: line 1, column 2: bare \" in non-quoted field"},  // leading blanks are not skipped
  };
  for (const Case& c : cases) {
    auto imported = prepareCsv("x.csv", c.bytes);
    ASSERT_FALSE(imported.ok()) << c.bytes;
    EXPECT_EQ(imported.error(), c.error);
  }
}

TEST(CsvPrepare, JsonHasTheRecordKeys) {
  ImportedCsv imported{"t", "table=t", "a\n", 0, true};
  nlohmann::json json = imported;
  EXPECT_EQ(json, nlohmann::json::parse(R"({"table":"t","info":"table=t","body":"a\n","rows":0,"converted":true})"));
}

}  // namespace
}  // namespace tovrel::db
