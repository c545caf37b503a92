// The records in which the service answers the library methods: LibsResult (ResolveLibs),
// LibInfo (LibList rows) and FrontMatterResult (AddLib).
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tovrel::app {

// The modules of a document's imports, ready to load. All three keys are always present.
struct LibsResult {
  std::map<std::string, std::string> modules;  // specifier -> module in standard base64
  std::vector<std::string> missing;            // imported packages the front matter does not pin, once each
  std::map<std::string, std::string> errors;   // specifier -> why its module could not be had
};

// One pinned library of a document. All keys are always present.
struct LibInfo {
  std::string name;
  std::string version;  // as pinned
  int64_t bytes = 0;    // what its cached modules would add to the saved document (embedded form)
  std::string latest;   // the registry's latest version; empty when not asked or not known
  bool major = false;   // latest has another major number than the pinned version
  std::string error;    // why latest could not be had
};

struct FrontMatterResult {
  std::string frontMatter;  // the new front matter
  std::string version;      // the version that was pinned
};

void to_json(nlohmann::json& out, const LibsResult& result);
void to_json(nlohmann::json& out, const LibInfo& info);
void to_json(nlohmann::json& out, const FrontMatterResult& result);

}  // namespace tovrel::app
