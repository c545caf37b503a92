// Notebooks on disk: reading a file into a Document (its embedded library bundles go into
// the library cache and out of the document), writing a document with the bundles of the
// libraries it uses, never leaving the file half-written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"
#include "core/libs/cache.h"
#include "core/result.h"

namespace tovrel::app {

// Reads the whole file and parses it as parseDocument does. Errors are the system's text
// with the path: "open /x/y.tovrel: No such file or directory", "read /x: Is a directory".
Result<document::Document> loadDocument(const std::filesystem::path& path, libs::Manager& libs);

// Parses the text; when it carries embedded library blocks, each block whose key is valid
// and whose library is not cached yet is decoded against its digest and stored in the
// cache (damaged blocks are skipped silently). The blocks and their marker are then
// removed and the document is serialised and parsed again, so the result never holds
// embedded blocks. Never fails.
document::Document parseDocument(std::string_view text, libs::Manager& libs);

// The file text of the document with one embedded block per library that a specifier
// needs, the given specifiers and those imported by the document's JavaScript cells (a plain
// scan, so a cell that does not parse keeps its libraries): the package must be pinned in the
// front matter and its module cached (others are left out). Blocks are keyed name@version+subpath, each key once, sorted by key; they
// replace any blocks the document held. Never fails.
std::string renderDocument(const document::Document& doc, const std::vector<std::string>& specifiers,
                           const libs::Manager& libs);

// Renders the document and writes it to path + ".tmp", then renames that over path.
// "no path" for an empty path. A new file gets mode 0644; a replaced file keeps its
// permission bits. Directories are never created: a missing one is the system's error.
Result<void> saveDocument(const std::string& path, const document::Document& doc,
                          const std::vector<std::string>& specifiers, const libs::Manager& libs);

// The document's text as it stands, without embedding libraries (the crash backup).
std::string serializeDoc(const document::Document& doc);

}  // namespace tovrel::app
