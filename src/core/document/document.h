// The notebook document: a Markdown text with an optional YAML front matter block and
// fenced code blocks whose language word names a cell language.
//
// The format promises a byte-exact round trip: serialize(parse(text)) == text for every
// input, whatever its line ends, fences or spacing. Each parsed cell keeps its source bytes
// (Cell::raw); only cells the editor marked `dirty` are written again from their fields, in a
// canonical form. Text is handled as bytes throughout: nothing is validated as UTF-8.
//
// None of these operations fails or throws (apart from std::bad_alloc).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tovrel::document {

enum class Kind { kText, kCode };

// "text" or "code": the kind's name in JSON and in the front end.
std::string_view kindName(Kind kind);

struct Cell {
  Kind kind = Kind::kText;
  // Code cells: the language word of the opening fence, case kept.
  std::string lang;
  // Code cells: the rest of the opening fence line after the language word, trimmed.
  std::string info;
  // Text cells: the text with every "\r\n" turned into "\n". Code cells: the lines between
  // the fences with the fence's indentation taken off, line ends "\n", ending with "\n"
  // unless empty.
  std::string body;
  // Set by the editor when the cell changed or is new; Serialize then writes it from
  // `kind`, `lang`, `info` and `body` instead of its raw bytes.
  bool dirty = false;

  // The exact source bytes of the cell (for a code cell its fence lines included), as Parse
  // read them or setRaw gave them; empty for a cell made in memory.
  //
  // Most cells' source bytes are their body with the fence lines around it (text cells
  // without "\r\n": the body alone), so Parse keeps only the fence lines and raw() puts
  // them around `body`: the document's bytes are held once, not twice. Such a cell's raw
  // therefore follows its body. Code that changes the body of a cell that may come from
  // Parse calls keepRawApart() first when raw() must still give the source (Serialize does
  // not need it for a dirty cell).
  std::string raw() const;
  std::size_t rawSize() const;
  // Appends raw() to `out` without building it first.
  void appendRaw(std::string& out) const;
  // Sets the source bytes as a text of their own.
  void setRaw(std::string bytes);
  // Sets the source bytes to `before` + body + `after`, keeping only the two lines.
  void setRawAroundBody(std::string_view before, std::string_view after);
  // Makes raw() independent of later changes of `body`.
  void keepRawApart();

 private:
  // When rawAroundBody_: the text before the body (rawBeforeSize_ bytes) and the text after
  // it. Otherwise the whole source bytes.
  std::string rawText_;
  std::size_t rawBeforeSize_ = 0;
  bool rawAroundBody_ = false;
};

struct Document {
  // The whole front matter block as in the file, both delimiter lines and their line ends
  // included; empty when the file has none.
  std::string frontMatter;
  std::vector<Cell> cells;
  // The document's line end, "\r\n" or "\n"; used for rewritten cells (empty means "\n").
  std::string newline = "\n";
};

// One library bundle carried inside the document.
struct Embedded {
  std::string key;   // the library cache's key: specifier with version and subpath
  std::string sha;   // SHA-256 of the uncompressed bundle, 64 lower-case hex digits
  std::string body;  // gzip + base64 text in lines of 76 characters (libs::encode)
};

// The language words that make a fenced block a code cell (matched case-sensitively).
inline constexpr std::string_view kCellLanguages[] = {"sql", "csv", "html", "css", "js", "go", "php", "tovrelkit-lib"};
// The language of embedded library blocks and the comment line that precedes them.
inline constexpr std::string_view kEmbeddedLanguage = "tovrelkit-lib";
inline constexpr std::string_view kEmbeddedMarker = "<!-- tovrelkit:embedded -->";

bool isCellLanguage(std::string_view word);

// Reads any text as a notebook. Afterwards the front matter and the cells' raw() texts
// joined give back `text`, no cell has an empty raw(), and no two text cells are adjacent.
Document parse(std::string_view text);

// Writes the document: unchanged cells as they were read, dirty cells canonically.
std::string serialize(const Document& document);

// The `libs` key of the front matter: library name -> version text. Unreadable YAML, a
// missing key or a `libs` value that is no mapping give an empty map.
std::map<std::string, std::string> libs(const Document& document);

// libs for callers that rewrite the block: the same map, but a front matter whose body is
// not readable YAML, not a mapping, or whose `libs` is not a mapping of names fails (with a
// text saying which), so that no pin is dropped by writing the block anew. No front matter
// or an empty one gives an empty map.
Result<std::map<std::string, std::string>> readLibs(const Document& document);

// Replaces the `libs` block of the front matter by `libs` (removes it when `libs` is
// empty); every other line of the front matter stays as it is. A front matter left with
// nothing but white space between its delimiters is removed.
void setLibs(Document& document, const std::map<std::string, std::string>& libs);

// The embedded library blocks (code cells of kEmbeddedLanguage), in document order.
std::vector<Embedded> embeddedLibs(const Document& document);

// Removes the embedded blocks and their marker, then appends the marker and one block per
// entry of `libs` (nothing when `libs` is empty). Embedding and then removing gives back
// the document's text, its last text cell ending in exactly one line end.
void setEmbedded(Document& document, const std::vector<Embedded>& libs);

}  // namespace tovrel::document
