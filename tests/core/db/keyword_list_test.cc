// The front end quotes identifiers in the SQL it writes with its own copy of SQLite's keyword
// list (frontend/src/lib/edit/sqliteKeywords.ts); the engine asks SQLite itself
// (sqlite3_keyword_check) when it writes rebuild scripts. Both must quote the same names: a
// keyword the front end missed is written bare and may be read as something else.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string lowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The quoted words of the array literal assigned to `sqliteKeywordList` in the file.
std::set<std::string> frontEndKeywords(const std::string& source) {
  const std::size_t start = source.find("sqliteKeywordList");
  const std::size_t open = source.find("= [", start);
  const std::size_t close = source.find("];", open);
  if (start == std::string::npos || open == std::string::npos || close == std::string::npos) return {};
  const std::string list = source.substr(open, close - open);
  std::set<std::string> words;
  const std::regex quoted("'([^']*)'");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), quoted); it != std::sregex_iterator(); ++it)
    words.insert((*it)[1].str());
  return words;
}

std::set<std::string> sqliteKeywords() {
  std::set<std::string> words;
  for (int i = 0; i < sqlite3_keyword_count(); ++i) {
    const char* name = nullptr;
    int length = 0;
    if (sqlite3_keyword_name(i, &name, &length) == SQLITE_OK) words.insert(lowerCase(std::string(name, length)));
  }
  return words;
}

TEST(KeywordListTest, FrontEndListIsSqlitesKeywordList) {
  const std::string path = std::string(TOVREL_SOURCE_DIR) + "/frontend/src/lib/edit/sqliteKeywords.ts";
  const std::set<std::string> frontEnd = frontEndKeywords(readFile(path));
  ASSERT_FALSE(frontEnd.empty()) << "no keyword list found in " << path;
  const std::set<std::string> engine = sqliteKeywords();

  std::set<std::string> missing;
  for (const std::string& word : engine)
    if (!frontEnd.contains(word)) missing.insert(word);
  std::set<std::string> extra;
  for (const std::string& word : frontEnd)
    if (!engine.contains(word)) extra.insert(word);
  auto joined = [](const std::set<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += word + " ";
    return text;
  };
  EXPECT_TRUE(missing.empty()) << "keywords missing in the front end's list: " << joined(missing);
  EXPECT_TRUE(extra.empty()) << "words in the front end's list that SQLite does not know: " << joined(extra);
}

}  // namespace
