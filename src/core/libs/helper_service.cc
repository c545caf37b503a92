/*
 * Forwards library requests to a helper service process as JSON messages and turns its replies
 * into results. Both bundle and latest build a request with an "op" member and pass it to answer.
 * answer sends it under a time limit and turns a transport error or a reply failure into a
 * failure. Otherwise it returns one text member of the reply.
 */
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
  if (auto failure = gocell::replyFailure(json, gocell::ReplyError::kFailure)) return fail(*failure);
  auto value = json.find(key);
  // A missing or non-text member gives an empty text rather than a failure; latest turns that into
  // an error, while bundle passes it on.
  return value != json.end() && value->is_string() ? value->get<std::string>() : std::string();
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
