/*
 * Tests walkLibraries, which starts from the document's pinned libraries that the cells import,
 * fetches each module through a ModuleLookup, reads the externals each module names in its first
 * line, and follows them in turn. FakeCDN stands in for the lookup: it holds modules by full key,
 * writes the externals line the way the library service does, and logs every key it is asked for.
 * summary turns the walk's result into two maps keyed by specifier, one for every library and one
 * for the failing ones. The tests check which version is used, which library owns each dependency,
 * the order of lookups, that a failure climbs to every library that needs it, and that cycles end.
 */
#include "core/libs/library_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace tovrel::libs {
namespace {

// Modules by key; a module names its externals in its first line as the library service writes
// them. Keys not in the table fail as a CDN's 404.
class FakeCDN {
 public:
  void add(const std::string& key, const std::vector<std::string>& externals) {
    std::string list;
    // The empty list string marks the first element, which gets no leading comma.
    for (const std::string& e : externals) list += (list.empty() ? "\"" : ",\"") + e + "\"";
    modules_[key] = "/* tovrelkit:externals [" + list + "] */\nmodule of " + key;
  }
  // Leaves the externals line out entirely, so the module names no externals to follow.
  void addSelfContained(const std::string& key) { modules_[key] = "module of " + key; }
  // The lambda captures this, so the FakeCDN must outlive every call to the lookup. Each key is
  // logged before it is searched, so keys that fail also appear in looked().
  ModuleLookup lookup() {
    return [this](const Spec& spec) -> Result<std::string> {
      looked_.push_back(spec.key());
      auto found = modules_.find(spec.key());
      // The failure starts with the key, which is where the chained messages in the failure test
      // end.
      if (found == modules_.end()) return fail(spec.key() + ": 404 Not Found");
      return found->second;
    };
  }
  const std::vector<std::string>& looked() const { return looked_; }

 private:
  std::map<std::string, std::string> modules_;
  std::vector<std::string> looked_;
};

// specifier -> "key (owner)" of every library walked, and specifier -> failure of the failing ones.
std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>> summary(
    const std::vector<NeededLibrary>& walked) {
  // failureOf is asked once per walked specifier; an empty string means that library and
  // everything it needs were found.
  std::map<std::string, std::string> libraries, failures;
  for (const NeededLibrary& library : walked) {
    libraries[library.specifier] = library.spec.key() + " (" + library.owner + ")";
    if (std::string failure = failureOf(walked, library.specifier); !failure.empty())
      failures[library.specifier] = failure;
  }
  return {libraries, failures};
}

TEST(WalkLibraries, AddsWhatModulesLeaveToThePage) {
  FakeCDN cdn;
  cdn.add("preact@10.25.4", {});
  cdn.add("preact@10.25.4/hooks", {"preact@10.25.4"});
  // Built where the CDN chose react 18.2.0: the document's pin decides.
  cdn.add("react-dom@18.3.1/client", {"react-dom@18.3.1", "react@18.2.0", "scheduler@0.23.2"});
  cdn.add("react-dom@18.3.1", {"react@18.2.0", "scheduler@0.23.2"});
  cdn.add("react@18.3.1", {});
  cdn.add("scheduler@0.23.2", {});
  cdn.add("d3-array@3.2.4", {"internmap@2.0.3"});
  cdn.add("internmap@2.0.3", {});
  cdn.addSelfContained("lodash-es@4.17.21");
  // Package name to pinned version, as the document's front matter holds them.
  const std::map<std::string, std::string> pinned = {{"preact", "10.25.4"},
                                                     {"react", "18.3.1"},
                                                     {"react-dom", "18.3.1"},
                                                     {"d3-array", "3.2.4"},
                                                     {"lodash-es", "4.17.21"}};
  auto [libraries, failures] = summary(walkLibraries(
      pinned, {"preact/hooks", "react-dom/client", "d3-array", "lodash-es", "unpinned", "./x.js"}, cdn.lookup()));
  EXPECT_EQ(libraries, (std::map<std::string, std::string>{
                           {"preact/hooks", "preact@10.25.4/hooks (preact)"},
                           {"preact", "preact@10.25.4 (preact)"},
                           {"react-dom/client", "react-dom@18.3.1/client (react-dom)"},
                           {"react-dom", "react-dom@18.3.1 (react-dom)"},
                           {"react", "react@18.3.1 (react)"},
                           {"scheduler", "scheduler@0.23.2 (react-dom)"},
                           {"d3-array", "d3-array@3.2.4 (d3-array)"},
                           {"internmap", "internmap@2.0.3 (d3-array)"},
                           {"lodash-es", "lodash-es@4.17.21 (lodash-es)"},
                       }));
  EXPECT_TRUE(failures.empty());
  // The cells' libraries first, in order, then what they need; each once.
  EXPECT_EQ(cdn.looked(), (std::vector<std::string>{"preact@10.25.4/hooks", "react-dom@18.3.1/client", "d3-array@3.2.4",
                                                    "lodash-es@4.17.21", "preact@10.25.4", "react-dom@18.3.1",
                                                    "react@18.3.1", "scheduler@0.23.2", "internmap@2.0.3"}));
}

// app needs widget, which needs the missing gone and loops back to app; a and b need each other.
// The entries "not a key" (no version separator) and "./relative@1" (not bare) produce neither a
// library nor a failure, as the count of six and the missing "a" in failures show. Each library
// above a failure prefixes needs "<specifier>": to the failure it depends on, so app's message
// traces the chain down to the 404.
TEST(WalkLibraries, AFailureReachesEveryLibraryThatNeedsItAndCyclesEnd) {
  FakeCDN cdn;
  cdn.add("app@1.0.0", {"widget@2.0.0"});
  cdn.add("widget@2.0.0", {"gone@1.0.0", "app@1.0.0"});  // a cycle back to app
  cdn.add("a@1.0.0", {"b@1.0.0", "not a key", "./relative@1"});
  cdn.add("b@1.0.0", {"a@1.0.0"});
  auto [libraries, failures] =
      summary(walkLibraries({{"app", "1.0.0"}, {"a", "1.0.0"}, {"broken", "1"}}, {"app", "a", "broken"}, cdn.lookup()));
  EXPECT_EQ(libraries.size(), 6u);  // app, a, broken, widget, b, gone
  EXPECT_EQ(failures, (std::map<std::string, std::string>{
                          {"app", "needs \"widget\": needs \"gone\": gone@1.0.0: 404 Not Found"},
                          {"widget", "needs \"gone\": gone@1.0.0: 404 Not Found"},
                          {"gone", "gone@1.0.0: 404 Not Found"},
                          {"broken", "broken@1: 404 Not Found"},
                      }));
}

}  // namespace
}  // namespace tovrel::libs
