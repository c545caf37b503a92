/*
 * Checks titleOf, which takes the trimmed text of the first line that starts with # and has
 * something after the hashes and blanks. It skips front matter that opens with --- at the very
 * start and closes with a later ---, and lines inside ``` fences, with LF or CRLF line ends.
 */
#include "app/recent/document_title.h"

#include <gtest/gtest.h>

namespace tovrel::app {
namespace {

TEST(TitleOf, FirstHeadingOutsideFrontMatterAndFences) {
  struct Case {
    const char* text;
    const char* title;
  } cases[] = {
      {"# Title\n", "Title"},
      {"intro\n## Second level  \n# Later\n", "Second level"},
      {"#NoSpace", "NoSpace"},
      {"---\ntitle: x\n# not a heading here\n---\n# After\n", "After"},
      {"---\r\n# inside\r\n---\r\n# Windows\r\n", "Windows"},
      {"```sql\n# comment\n```\n# Real\n", "Real"},
      {"```\n# inside an unlabelled fence\n```js\n# outside again\n", "outside again"},
      {"~~~\n# tilde fences are not fences here\n~~~\n", "tilde fences are not fences here"},
      {"#\n###   \n# \t\n#  Found\n", "Found"},
      {" # indented\n", ""},
      {"", ""},
      {"no heading\n", ""},
      {"---\n# without closing line the block is no front matter\n",
       "without closing line the block is no front matter"},
      {"text\n---\n# x\n---\n", "x"},  // front matter only at the very start
      {"----\n# y\n", "y"},
  };
  // An indented # is no heading, a --- block that is never closed is read as plain text, and a
  // fence line with a label still closes an open fence.
  for (const Case& c : cases) EXPECT_EQ(titleOf(c.text), c.title) << c.text;
}

}  // namespace
}  // namespace tovrel::app
