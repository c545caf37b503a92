#include "core/libs/helper_service.h"

#include <utility>

#include "core/text/quoted.h"

namespace tovrel::libs {

HelperService::HelperService(std::vector<std::string> command, std::string unavailableReason)
    : service_(std::move(command), "the library service", std::move(unavailableReason)) {}

Result<std::string> HelperService::answer(nlohmann::json request, const char* key,
                                          std::chrono::milliseconds timeLimit) {
  auto reply = service_.request(std::move(request), timeLimit);
  if (!reply) return fail(reply.error());
  const nlohmann::json& json = reply.value();
  auto text = [&](const char* name) -> const std::string* {
    auto found = json.find(name);
    return found != json.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
  };
  if (const std::string* failed = text("fail")) return fail(*failed);
  if (const std::string* error = text("error"); error && !error->empty()) return fail(*error);
  const std::string* value = text(key);
  return value ? *value : std::string();
}

Result<std::string> HelperService::bundle(const Spec& spec) {
  nlohmann::json request{{"op", "bundle"},
                         {"spec", {{"name", spec.name}, {"version", spec.version}, {"subpath", spec.subpath}}}};
  return answer(std::move(request), "module", kBundleTimeLimit);
}

Result<std::string> HelperService::latest(const std::string& name) {
  auto version = answer(nlohmann::json{{"op", "latest"}, {"name", name}}, "version", kLatestTimeLimit);
  if (version && version->empty()) return fail("registry: no version text in the answer for " + text::quoted(name));
  return version;
}

}  // namespace tovrel::libs
