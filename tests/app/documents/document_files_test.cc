/*
 * Tests how documents move between disk and the library cache. loadDocument and parseDocument take
 * the embedded library blocks out of a document's text, check each against its digest and store
 * the good ones in a libs::Manager. renderDocument and saveDocument put the cached bundles of
 * pinned libraries back in as blocks sorted by key. The fixture renders documents through a
 * separate source cache, so loading into cache_ starts from an empty cache. Further cases cover
 * damaged blocks, save and load errors with their system messages, file modes, and bytes that are
 * not UTF-8.
 */
#include "app/documents/document_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/libs/block_codec.h"
#include "test_support/file_modes.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using test_support::currentUmask;

namespace fs = std::filesystem;

// Reads in binary mode, so CRLF and any other bytes come back unchanged for exact comparison.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string kPlainText =
    "---\n"
    "title: Demo\n"
    "libs:\n"
    "  \"@scope/ui\": 2.0.0\n"
    "  lodash: 4.17.21\n"
    "---\n"
    "# Demo\n"
    "```js\n"
    "import _ from 'lodash';\n"
    "import { button } from '@scope/ui/button';\n"
    "```\n"
    "The end.\n";

class DocumentFilesTest : public ::testing::Test {
 protected:
  // Writes the content byte for byte under the temp dir and returns the path as a string for the
  // load and save calls.
  std::string write(const std::string& name, const std::string& content) {
    fs::path path = dir_.path() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  // A document text carrying the given modules, rendered through a cache that holds them.
  std::string withEmbedded(const std::vector<std::pair<libs::Spec, std::string>>& modules,
                           const std::vector<std::string>& specifiers) {
    // A separate cache keeps cache_ empty, so a later load into cache_ shows exactly what was
    // taken from the document.
    libs::Manager source(dir_.path() / "source-cache");
    for (const auto& [spec, module] : modules) EXPECT_TRUE(source.store(spec, module).ok());
    return renderDocument(document::parse(kPlainText), specifiers, source);
  }

  test_support::TempDir dir_;
  // Nested two levels below the temp dir, so the tests can check whether an operation created the
  // cache directory at all.
  libs::Manager cache_{dir_.path() / "cache" / "libs"};
  const libs::Spec lodash_{"lodash", "4.17.21", ""};
  const libs::Spec button_{"@scope/ui", "2.0.0", "/button"};
  const std::vector<std::string> imports_{"lodash", "@scope/ui/button", "./local.js"};
};

TEST_F(DocumentFilesTest, LoadTakesEmbeddedBundlesIntoTheCacheAndSaveEmbedsThemAgain) {
  // Both modules start with an empty externals header, which marks the current format that
  // cached() returns; the test at 305 shows modules without it.
  std::string lodashModule = "/* tovrelkit:externals [] */\nexport default function _(){}\n" + std::string(5000, 'x');
  std::string buttonModule = "/* tovrelkit:externals [] */\nexport const button = 1;\n";
  std::string embedded = withEmbedded({{lodash_, lodashModule}, {button_, buttonModule}}, imports_);
  ASSERT_NE(embedded.find("<!-- tovrelkit:embedded -->"), std::string::npos);
  // Blocks are ordered by key, and "@" sorts before "l", so the button block comes first.
  ASSERT_LT(embedded.find("key=@scope/ui@2.0.0/button"), embedded.find("key=lodash@4.17.21"));
  std::string path = write("doc.tovrel", embedded);

  Result<document::Document> loaded = loadDocument(path, cache_);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_TRUE(document::embeddedLibs(*loaded).empty());
  // Loading strips the marker and the blocks, so serialising gives back kPlainText exactly.
  EXPECT_EQ(document::serialize(*loaded), kPlainText);  // no marker, text as before embedding
  EXPECT_EQ(cache_.cached(lodash_), lodashModule);
  EXPECT_EQ(cache_.cached(button_), buttonModule);

  std::string savedPath = (dir_.path() / "saved.tovrel").string();
  ASSERT_TRUE(saveDocument(savedPath, *loaded, imports_, cache_).ok());
  // Saving embeds again from cache_ and must reproduce the loaded file byte for byte, with no
  // temporary file left next to it.
  EXPECT_EQ(readFile(savedPath), embedded);
  EXPECT_FALSE(fs::exists(savedPath + ".tmp"));
}

// A document saved by an earlier version carries self-contained modules: they still serve it
// (and are embedded again on saving), but a build of their key never takes them for its own.
TEST_F(DocumentFilesTest, BlocksOfTheEarlierFormatStillServeTheirDocument) {
  // Without the externals header the modules count as the earlier format. cached() does not return
  // them, but cachedAnyFormat() and get() do, and rendering embeds them again unchanged.
  std::string embedded =
      withEmbedded({{lodash_, "self-contained lodash"}, {button_, "self-contained button"}}, imports_);
  Result<document::Document> loaded = loadDocument(write("old.tovrel", embedded), cache_);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_FALSE(cache_.cached(lodash_).has_value());
  EXPECT_EQ(cache_.cachedAnyFormat(lodash_), "self-contained lodash");
  EXPECT_EQ(cache_.get(button_).value(), "self-contained button");  // no service: the build fails
  EXPECT_EQ(renderDocument(*loaded, imports_, cache_), embedded);
}

// Saving embeds every module the page would load: a module that leaves its package's root to
// the page brings the root along, though no cell imports it by itself.
TEST_F(DocumentFilesTest, RenderEmbedsTheLibrariesModulesLeaveToThePage) {
  const std::string hooks = "/* tovrelkit:externals [\"preact@10.0.0\",\"helper@1.2.3\"] */\nimport\"preact\"";
  ASSERT_TRUE(cache_.store({"preact", "10.25.4", "/hooks"}, hooks).ok());
  ASSERT_TRUE(cache_.store({"preact", "10.25.4", ""}, "/* tovrelkit:externals [] */\npreact").ok());
  ASSERT_TRUE(cache_.store({"helper", "1.2.3", ""}, "/* tovrelkit:externals [] */\nhelper").ok());
  document::Document doc = document::parse("---\nlibs:\n  preact: 10.25.4\n---\n```js\nimport 'preact/hooks'\n```\n");
  std::vector<std::string> keys;
  // No specifiers are passed, so the hooks import is found through the cell's own import line.
  for (const document::Embedded& block : document::embeddedLibs(document::parse(renderDocument(doc, {}, cache_))))
    keys.push_back(block.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"helper@1.2.3", "preact@10.25.4", "preact@10.25.4/hooks"}));
}

TEST_F(DocumentFilesTest, DamagedBlocksAreDroppedAndNothingIsCachedForThem) {
  std::string text = withEmbedded({{lodash_, "good"}}, imports_);
  struct Case {
    const char* name;
    std::string from, to;
  } cases[] = {
      {"wrong digest", libs::hash(std::string("good")), libs::hash(std::string("evil"))},
      {"upper-case digest", libs::hash(std::string("good")),
       [] {
         std::string upper = libs::hash(std::string("good"));
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return upper;
       }()},
      {"invalid key", "key=lodash@4.17.21", "key=lodash"},
      {"undecodable body", "\n```\n", "!!!\n```\n"},
  };
  for (const Case& c : cases) {
    std::string damaged = text;
    size_t at = damaged.rfind(c.from);
    ASSERT_NE(at, std::string::npos) << c.name;
    damaged.replace(at, c.from.size(), c.to);
    // Each case gets its own cache, named by the case's index in cases, so nothing one case stores
    // is seen by another.
    libs::Manager fresh(dir_.path() / ("fresh-" + std::to_string(&c - cases)));
    document::Document doc = parseDocument(damaged, fresh);
    EXPECT_TRUE(document::embeddedLibs(doc).empty()) << c.name;
    EXPECT_EQ(document::serialize(doc), kPlainText) << c.name;
    EXPECT_FALSE(fresh.cached(lodash_).has_value()) << c.name;
    // A rejected block must not even create the cache directory.
    EXPECT_FALSE(fs::exists(fresh.dir())) << c.name;
  }
}

// When a key is already cached, the cached bundle wins over the document's copy.
TEST_F(DocumentFilesTest, ABundleThatIsAlreadyCachedIsKept) {
  std::string text = withEmbedded({{lodash_, "from the document"}}, imports_);
  ASSERT_TRUE(cache_.store(lodash_, "already cached").ok());
  parseDocument(text, cache_);
  EXPECT_EQ(cache_.cached(lodash_), "already cached");
}

TEST_F(DocumentFilesTest, ParseWithoutBlocksReturnsTheDocumentAsParsed) {
  // CRLF line ends survive parsing and serialising, and a text without blocks leaves the cache
  // directory uncreated.
  std::string text = "# x\r\n```sql\r\nSELECT 1;\r\n```\r\n";
  document::Document doc = parseDocument(text, cache_);
  EXPECT_EQ(document::serialize(doc), text);
  EXPECT_EQ(doc.newline, "\r\n");
  EXPECT_FALSE(fs::exists(cache_.dir()));
}

TEST_F(DocumentFilesTest, RenderEmbedsCachedPinnedLibrariesOnceSortedByKey) {
  ASSERT_TRUE(cache_.store(lodash_, "L").ok());
  ASSERT_TRUE(cache_.store(button_, "B").ok());
  ASSERT_TRUE(cache_.store({"unpinned", "1.0.0", ""}, "U").ok());
  document::Document doc = document::parse(kPlainText);
  // lodash appears twice, unpinned has no pin in the front matter, @scope/ui/other is pinned but
  // not cached, and /abs.js is an absolute path, so only two blocks result.
  std::vector<std::string> specifiers = {"lodash", "unpinned",        "@scope/ui/button",
                                         "lodash", "@scope/ui/other", "/abs.js"};
  std::string text = renderDocument(doc, specifiers, cache_);
  document::Document rendered = document::parse(text);
  std::vector<document::Embedded> blocks = document::embeddedLibs(rendered);
  ASSERT_EQ(blocks.size(), 2u);  // @scope/ui/other is pinned but not cached: left out
  EXPECT_EQ(blocks[0].key, "@scope/ui@2.0.0/button");
  // sha is the hash of the module text. Decoding the body against that sha gives the module text
  // back.
  EXPECT_EQ(blocks[0].sha, libs::hash(std::string("B")));
  EXPECT_EQ(blocks[1].key, "lodash@4.17.21");
  Result<std::vector<std::uint8_t>> decoded = libs::decode(blocks[1].body, blocks[1].sha);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(std::string(decoded->begin(), decoded->end()), "L");
  EXPECT_EQ(renderDocument(doc, specifiers, cache_), text);  // the same text every time

  // Rendering the rendered document again replaces its blocks instead of adding to them.
  EXPECT_EQ(renderDocument(rendered, {"lodash"}, cache_), renderDocument(doc, {"lodash"}, cache_));
}

// The front end sends the specifiers of the cells it could parse; a cell with a syntax error
// at the moment of saving keeps its libraries through its import lines.
TEST_F(DocumentFilesTest, RenderKeepsTheLibrariesOfACellThatDoesNotParse) {
  ASSERT_TRUE(cache_.store(lodash_, "L").ok());
  ASSERT_TRUE(cache_.store(button_, "B").ok());
  document::Document doc = document::parse(
      "---\nlibs:\n  lodash: 4.17.21\n  \"@scope/ui\": 2.0.0\n---\n"
      "```js\nimport { chunk } from \"lodash\"\nconst = ;\n```\n"
      "```html\n<script type=\"module\">import '@scope/ui/button'</script>\n```\n");
  // No specifiers are passed, so libraries come only from the cells' import lines. The js cell's
  // lodash import counts despite its syntax error, while the html cell's script import does not.
  std::vector<document::Embedded> blocks = document::embeddedLibs(document::parse(renderDocument(doc, {}, cache_)));
  ASSERT_EQ(blocks.size(), 1u);  // only JavaScript cells import libraries
  EXPECT_EQ(blocks[0].key, "lodash@4.17.21");
}

TEST_F(DocumentFilesTest, RenderWithoutCachedLibrariesIsTheSerialisedDocument) {
  // Nothing is cached, so no marker is added, and both renderDocument and serializeDoc yield the
  // parsed text unchanged.
  document::Document doc = document::parse(kPlainText);
  EXPECT_EQ(renderDocument(doc, imports_, cache_), kPlainText);
  EXPECT_EQ(serializeDoc(doc), kPlainText);
}

TEST_F(DocumentFilesTest, SaveFailuresReportTheSystemErrorAndCreateNothing) {
  document::Document doc = document::parse(kPlainText);
  fs::path missingDir = dir_.path() / "missing";
  Result<void> saved = saveDocument((missingDir / "a.tovrel").string(), doc, {}, cache_);
  ASSERT_FALSE(saved.ok());
  // The text is written to path + ".tmp" first. A missing directory therefore fails when that name
  // is opened, and the error names the .tmp path.
  EXPECT_EQ(saved.error(), "open " + (missingDir / "a.tovrel.tmp").string() + ": No such file or directory");
  EXPECT_FALSE(fs::exists(missingDir));

  Result<void> noPath = saveDocument("", doc, {}, cache_);
  ASSERT_FALSE(noPath.ok());
  EXPECT_EQ(noPath.error(), "no path");

  // Saving onto a directory must report "Is a directory" and leave the directory in place with no
  // .tmp file. A directory count of 1 shows that nothing else was left behind.
  fs::create_directory(dir_.path() / "folder.tovrel");
  Result<void> ontoDirectory = saveDocument((dir_.path() / "folder.tovrel").string(), doc, {}, cache_);
  ASSERT_FALSE(ontoDirectory.ok());
  EXPECT_NE(ontoDirectory.error().find("Is a directory"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir_.path() / "folder.tovrel"));
  EXPECT_FALSE(fs::exists(dir_.path() / "folder.tovrel.tmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(DocumentFilesTest, SaveCreatesNewFilesWith644AndKeepsTheModeOfReplacedOnes) {
  document::Document doc = document::parse(kPlainText);
  std::string fresh = (dir_.path() / "new.tovrel").string();
  ASSERT_TRUE(saveDocument(fresh, doc, {}, cache_).ok());
  struct stat info {};
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  // With umask 022 a new file gets 0644 & ~022 = 0644, and with umask 077 it would get 0600.
  EXPECT_EQ(info.st_mode & 0777, 0644u & ~currentUmask());

  std::string priv = write("private.tovrel", "old");
  ASSERT_EQ(::chmod(priv.c_str(), 0600), 0);
  // Replacing an existing 0600 file keeps 0600 instead of taking the new-file mode.
  ASSERT_TRUE(saveDocument(priv, doc, {}, cache_).ok());
  ASSERT_EQ(::stat(priv.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(readFile(priv), kPlainText);
}

// Errors read "<step> <path>: <system message>". A missing file fails at open, while a directory
// opens but fails at read.
TEST_F(DocumentFilesTest, LoadErrorsNameThePathAndTheSystemError) {
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {(dir_.path() / "missing.tovrel").string(),
       "open " + (dir_.path() / "missing.tovrel").string() + ": No such file or directory"},
      {dir_.path().string(), "read " + dir_.path().string() + ": Is a directory"},
      {(dir_.path() / "missing" / "x.md").string(),
       "open " + (dir_.path() / "missing" / "x.md").string() + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    Result<document::Document> loaded = loadDocument(c.path, cache_);
    ASSERT_FALSE(loaded.ok()) << c.path;
    EXPECT_EQ(loaded.error(), c.error);
  }
}

TEST_F(DocumentFilesTest, LoadOfAFileWithoutReadPermissionFails) {
  // root passes file permission checks, so the write-only 0200 file would open and the test could
  // not fail as expected.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string path = write("secret.tovrel", "# s\n");
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  Result<document::Document> loaded = loadDocument(path, cache_);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), "open " + path + ": Permission denied");
}

TEST_F(DocumentFilesTest, LoadKeepsInvalidUtf8BytesUnchanged) {
  // \xFF\xFE, the lone \xC3 and the trailing \x80 are not valid UTF-8. The whole text must still
  // come back byte for byte, and the SQL cell, second of three, keeps its \xC3.
  std::string text = "# Bad \xFF\xFE\n```sql\nSELECT '\xC3';\n```\n\x80";
  std::string path = write("bad.tovrel", text);
  Result<document::Document> loaded = loadDocument(path, cache_);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(document::serialize(*loaded), text);
  ASSERT_EQ(loaded->cells.size(), 3u);
  EXPECT_EQ(loaded->cells[1].body, "SELECT '\xC3';\n");
}

}  // namespace
}  // namespace tovrel::app
