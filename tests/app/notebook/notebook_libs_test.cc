// The library methods as the front end calls them (ResolveLibs, AddLib, SetLibVersions,
// LibList), through the method table with a fake library service; and three simultaneous
// ResolveLibs through the real helper against a loopback CDN.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "app/binding/method_table.h"
#include "app/notebook/notebook.h"
#include "core/libs/base64.h"
#include "core/libs/block_codec.h"
#include "core/text/quoted.h"
#include "test_support/go_helper.h"
#include "test_support/loopback_http.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

using nlohmann::json;

// Builds "module <key>", after the line naming its externals for the keys in `externals`;
// answers latest versions from a table (a missing name is not found).
class FakeService final : public libs::LibraryService {
 public:
  Result<std::string> bundle(const libs::Spec& spec) override {
    ++builds;
    if (spec.name == "broken") return fail("https://cdn.test/broken@1.0.0?target=es2022: 500 Internal Server Error");
    auto named = externals.find(spec.key());
    if (named == externals.end()) return "module " + spec.key();
    return "/* tovrelkit:externals " + json(named->second).dump() + " */\nmodule " + spec.key();
  }
  Result<std::string> latest(const std::string& name) override {
    ++lookups;
    std::lock_guard<std::mutex> lock(mu);
    auto found = latestVersions.find(name);
    if (found == latestVersions.end()) return fail("package " + text::quoted(name) + " not found");
    return found->second;
  }
  std::atomic<int> builds{0}, lookups{0};
  std::mutex mu;
  std::map<std::string, std::string> latestVersions = {
      {"lodash-es", "4.17.21"}, {"preact", "10.25.4"}, {"d3-array", "3.2.4"}, {"@scope/ui", "2.0.1"}};
  std::map<std::string, std::vector<std::string>> externals = {
      {"ui-kit@1.0.0/hooks", {"ui-kit@1.0.0"}},
      {"react-dom@18.3.1/client", {"react-dom@18.3.1", "react@18.2.0", "scheduler@0.23.2"}},
      {"react-dom@18.3.1", {"react@18.2.0", "scheduler@0.23.2"}},
      {"uses-broken@1.0.0", {"broken@1.0.0"}},
  };
};

class NotebookLibsTest : public ::testing::Test {
 protected:
  NotebookLibsTest() : notebook_(options()), table_(notebook_) {}

  NotebookOptions options() {
    NotebookOptions options;
    options.configDir = dir_.path() / "config";
    options.cacheDir = dir_.path() / "cache";
    options.libraryService = service_;
    return options;
  }
  json call(const std::string& method, json args) {
    Answer answer = table_.call(method, args);
    EXPECT_EQ(answer.kind, Answer::Kind::Result) << method << ": " << answer.error;
    return answer.kind == Answer::Kind::Result ? json::parse(answer.resultJson) : json();
  }
  std::string callError(const std::string& method, json args) {
    Answer answer = table_.call(method, args);
    EXPECT_NE(answer.kind, Answer::Kind::Result) << method << " -> " << answer.resultJson;
    return answer.error;
  }
  static std::string decoded(const json& base64) {
    auto bytes = libs::decodeBase64(base64.get<std::string>());
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(not base64)";
  }

  test_support::TempDir dir_;
  std::shared_ptr<FakeService> service_ = std::make_shared<FakeService>();
  Notebook notebook_;
  MethodTable table_;
};

const std::string kFrontMatter = "---\ntitle: Demo\nlibs:\n  preact: 10.25.4\n  broken: 1.0.0\n---\n";

TEST_F(NotebookLibsTest, ResolveLibsBuildsPinnedLibrariesAndNamesTheMissingOnes) {
  json result = call("ResolveLibs", {kFrontMatter,
                                     {"preact", "./local.js", "lodash-es", "preact/hooks", "/abs.js",
                                      "https://esm.sh/x", "lodash-es/chunk", "broken", "preact"}});
  EXPECT_EQ(decoded(result["modules"]["preact"]), "module preact@10.25.4");
  EXPECT_EQ(decoded(result["modules"]["preact/hooks"]), "module preact@10.25.4/hooks");
  EXPECT_EQ(result["modules"].size(), 2u);
  EXPECT_EQ(result["missing"], json::array({"lodash-es"}));  // once, though imported under two paths
  EXPECT_EQ(result["errors"],
            (json{{"broken", "https://cdn.test/broken@1.0.0?target=es2022: 500 Internal Server Error"}}));
  EXPECT_EQ(service_->builds, 3);  // preact, preact/hooks, broken; the second "preact" is cached

  EXPECT_EQ(call("ResolveLibs", {"", json::array()}),
            (json{{"modules", json::object()}, {"missing", json::array()}, {"errors", json::object()}}));
}

// A cell that imports only ui-kit/hooks still gets ui-kit in the page's import map (the hooks
// module imports it, as preact/hooks imports preact), and react-dom's imports come at the
// document's versions or, not pinned, at the versions the modules name.
TEST_F(NotebookLibsTest, ResolveLibsAddsTheLibrariesModulesLeaveToThePage) {
  const std::string front =
      "---\nlibs:\n  ui-kit: 1.0.0\n  react: 18.3.1\n  react-dom: 18.3.1\n  uses-broken: 1.0.0\n  broken: 1.0.0\n---\n";
  json result = call("ResolveLibs", {front, {"ui-kit/hooks", "react-dom/client", "uses-broken", "react"}});
  std::map<std::string, std::string> modules;
  for (const auto& [specifier, base64] : result["modules"].items()) modules[specifier] = decoded(base64);
  EXPECT_EQ(
      modules,
      (std::map<std::string, std::string>{
          {"ui-kit/hooks", "/* tovrelkit:externals [\"ui-kit@1.0.0\"] */\nmodule ui-kit@1.0.0/hooks"},
          {"ui-kit", "module ui-kit@1.0.0"},
          {"react-dom/client",
           "/* tovrelkit:externals [\"react-dom@18.3.1\",\"react@18.2.0\",\"scheduler@0.23.2\"] */\n"
           "module react-dom@18.3.1/client"},
          {"react-dom", "/* tovrelkit:externals [\"react@18.2.0\",\"scheduler@0.23.2\"] */\nmodule react-dom@18.3.1"},
          {"react", "module react@18.3.1"},
          {"scheduler", "module scheduler@0.23.2"},
      }));
  EXPECT_EQ(result["errors"],
            (json{{"broken", "https://cdn.test/broken@1.0.0?target=es2022: 500 Internal Server Error"},
                  {"uses-broken",
                   "needs \"broken\": https://cdn.test/broken@1.0.0?target=es2022: 500 Internal Server Error"}}));
  EXPECT_EQ(result["missing"], json::array());

  // The library list counts what saving would embed: ui-kit's root for ui-kit/hooks, and the
  // scheduler, which is not pinned, for react-dom, which needs it.
  json rows = call("LibList", {front, {"ui-kit/hooks", "react-dom/client"}, false});
  auto embeddedSize = [](const std::string& module) { return int64_t(libs::encode(module).size()); };
  EXPECT_EQ(rows[0]["name"], "broken");
  EXPECT_EQ(rows[1]["name"], "react");
  EXPECT_EQ(rows[1]["bytes"], embeddedSize(modules["react"]));
  EXPECT_EQ(rows[2]["name"], "react-dom");
  EXPECT_EQ(rows[2]["bytes"], embeddedSize(modules["react-dom/client"]) + embeddedSize(modules["react-dom"]) +
                                  embeddedSize(modules["scheduler"]));
  EXPECT_EQ(rows[3]["name"], "ui-kit");
  EXPECT_EQ(rows[3]["bytes"], embeddedSize(modules["ui-kit/hooks"]) + embeddedSize(modules["ui-kit"]));
}

TEST_F(NotebookLibsTest, AddLibPinsTheLatestVersionAndKeepsEverythingElse) {
  json added = call("AddLib", {kFrontMatter, "\n", "@scope/ui"});
  EXPECT_EQ(added, (json{{"frontMatter",
                          "---\ntitle: Demo\nlibs:\n  \"@scope/ui\": 2.0.1\n  broken: 1.0.0\n  preact: 10.25.4\n---\n"},
                         {"version", "2.0.1"}}));
  // A pin is replaced; no front matter yet gets one; the document's newline is used.
  EXPECT_EQ(call("AddLib", {"---\nlibs:\n  preact: ^9.0.0\n---\n", "\n", "preact"})["frontMatter"],
            "---\nlibs:\n  preact: 10.25.4\n---\n");
  EXPECT_EQ(call("AddLib", {"", "\r\n", "lodash-es"})["frontMatter"],
            "---\r\nlibs:\r\n  lodash-es: 4.17.21\r\n---\r\n");

  EXPECT_EQ(callError("AddLib", {kFrontMatter, "\n", "left-pad"}), "package \"left-pad\" not found");
}

TEST_F(NotebookLibsTest, AddLibAndSetLibVersionsNeverLoseThePins) {
  const int lookups = service_->lookups;
  // Unreadable YAML: rewriting the block would drop every pin, so nothing is changed (and the
  // registry is not asked).
  const std::string unreadable = "---\nlibs:\n  preact: 10.25.4\n  x: [1\n---\n";
  EXPECT_EQ(callError("AddLib", {unreadable, "\n", "lodash-es"}).rfind("the front matter is not readable YAML: ", 0),
            0u);
  EXPECT_EQ(service_->lookups, lookups);
  EXPECT_EQ(callError("SetLibVersions", {unreadable, "\n", {{"preact", "10.0.0"}}})
                .rfind("the front matter is not readable YAML: ", 0),
            0u);
  EXPECT_EQ(callError("SetLibVersions", {"---\nlibs: [preact]\n---\n", "\n", {{"preact", "10.0.0"}}}),
            "the front matter's libs is not a mapping of package names to versions");

  // Version texts the front matter cannot hold are refused, from the registry or the user.
  for (const char* bad : {"1.0.0\"", "1.0\\1", "1.0\n2"}) {
    {
      std::lock_guard<std::mutex> lock(service_->mu);
      service_->latestVersions["odd"] = bad;
    }
    EXPECT_EQ(callError("AddLib", {kFrontMatter, "\n", "odd"}),
              "cannot pin \"odd\" to the version text " + text::quoted(bad) +
                  ": the front matter cannot hold quotes, backslashes or control characters");
    EXPECT_NE(callError("SetLibVersions", {kFrontMatter, "\n", {{"odd", bad}}}), "");
  }
}

TEST_F(NotebookLibsTest, SetLibVersionsPinsChangesAndRemoves) {
  EXPECT_EQ(
      call("SetLibVersions", {kFrontMatter, "\n", {{"preact", "^10.26.0"}, {"broken", ""}, {"d3-array", "3.2.4"}}}),
      "---\ntitle: Demo\nlibs:\n  d3-array: 3.2.4\n  preact: \"^10.26.0\"\n---\n");
  EXPECT_EQ(call("SetLibVersions", {"---\nlibs:\n  preact: 10.25.4\n---\n", "\n", {{"preact", ""}}}), "");
  // No change still writes the block in its canonical form (names sorted).
  EXPECT_EQ(call("SetLibVersions", {kFrontMatter, "\n", json::object()}),
            "---\ntitle: Demo\nlibs:\n  broken: 1.0.0\n  preact: 10.25.4\n---\n");
}

TEST_F(NotebookLibsTest, LibListGivesSizesOfCachedModulesAndUpdates) {
  call("ResolveLibs", {kFrontMatter, {"preact", "preact/hooks"}});
  const std::string front =
      "---\nlibs:\n  preact: 10.25.4\n  lodash-es: ^3.10.0\n  \"@scope/ui\": ^2.0.0\n  gone: 1.0.0\n---\n";
  json rows = call("LibList", {front, {"preact", "preact/hooks", "preact", "@scope/ui/button"}, true});
  const int64_t preactBytes = int64_t(libs::encode(std::string("module preact@10.25.4")).size() +
                                      libs::encode(std::string("module preact@10.25.4/hooks")).size());
  EXPECT_EQ(rows, json::parse(R"([
    {"name": "@scope/ui", "version": "^2.0.0", "bytes": 0, "latest": "2.0.1", "major": false, "error": ""},
    {"name": "gone", "version": "1.0.0", "bytes": 0, "latest": "", "major": false, "error": "package \"gone\" not found"},
    {"name": "lodash-es", "version": "^3.10.0", "bytes": 0, "latest": "4.17.21", "major": true, "error": ""},
    {"name": "preact", "version": "10.25.4", "bytes": )" +
                              std::to_string(preactBytes) +
                              R"(, "latest": "10.25.4", "major": false, "error": ""}
  ])"));

  const int lookups = service_->lookups;
  json quiet = call("LibList", {front, json::array(), false});
  EXPECT_EQ(quiet.size(), 4u);
  EXPECT_EQ(quiet[3]["latest"], "");
  EXPECT_EQ(service_->lookups, lookups);  // no registry requests when not asked
  EXPECT_EQ(call("LibList", {"", json::array(), true}), json::array());
}

// The real helper builds from a loopback CDN: three documents resolving the same uncached
// library at once fetch its entry once (one build at a time, the cache read again under the
// lock).
TEST(NotebookLibsThroughTheHelper, ConcurrentResolvesFetchTheEntryOnce) {
  test_support::LoopbackHttp cdn;
  ASSERT_FALSE(cdn.base().empty());
  cdn.answer("/tiny@1.0.0?target=es2022", {200, "export * from \"/tiny@1.0.0/es2022/tiny.mjs\";\n", ""});
  cdn.answer("/tiny@1.0.0/es2022/tiny.mjs", {200, "export const answer = 40 + 2;\n", ""});
  test_support::ScopedEnv env;
  env.Set("TOVRELKIT_CDN", cdn.base());
  test_support::TempDir dir;
  NotebookOptions options;
  options.configDir = dir.path() / "config";
  options.cacheDir = dir.path() / "cache";
  options.goHelperPath = test_support::GoHelper();
  Notebook notebook(options);

  std::vector<LibsResult> results(3);
  std::vector<std::thread> threads;
  for (LibsResult& result : results)
    threads.emplace_back([&] { result = notebook.resolveLibs("---\nlibs:\n  tiny: 1.0.0\n---\n", {"tiny"}); });
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(cdn.requests("/tiny@1.0.0?target=es2022"), 1);
  for (const LibsResult& result : results) {
    ASSERT_EQ(result.modules.count("tiny"), 1u) << (result.errors.empty() ? "" : result.errors.begin()->second);
    auto module = libs::decodeBase64(result.modules.at("tiny"));
    ASSERT_TRUE(module.ok());
    EXPECT_NE(std::string(module->begin(), module->end()).find("42"), std::string::npos);
  }
  notebook.serviceShutdown();
}

}  // namespace
}  // namespace tovrel::app
