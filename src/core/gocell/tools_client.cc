/*
 * Turns the Go tools service's JSON replies into results. check sends every source and collects
 * the diagnostics; format sends one piece of code and returns it formatted, or unchanged with a
 * reason. Both go through the one ServiceClient, which numbers the calls and matches their
 * replies, so several threads can use it at once.
 */
#include "core/gocell/tools_client.h"

#include <utility>

namespace tovrel::gocell {

ToolsClient::ToolsClient(std::vector<std::string> command, std::string unavailableReason)
    : service_(std::move(command), "the Go tools service", std::move(unavailableReason)) {}

Result<std::vector<Diag>> ToolsClient::check(const std::vector<Source>& sources, std::chrono::milliseconds timeLimit) {
  nlohmann::json message{{"op", "check"}, {"sources", sources}};
  auto reply = service_.request(std::move(message), timeLimit);
  if (!reply) return fail(reply.error());
  const nlohmann::json& json = reply.value();
  // With kAnswer only a "fail" member fails the check; an "error" member is not taken as a failure
  // here.
  if (auto failure = replyFailure(json, ReplyError::kAnswer)) return fail(*failure);
  std::vector<Diag> diags;
  // A reply without an array "diags" gives an empty list, not a failure.
  if (auto found = json.find("diags"); found != json.end() && found->is_array())
    for (const auto& diag : *found) diags.push_back(diagFromJson(diag));
  return diags;
}

Formatted ToolsClient::format(const std::string& code, std::chrono::milliseconds timeLimit) {
  auto reply = service_.request(nlohmann::json{{"op", "format"}, {"code", code}}, timeLimit);
  if (!reply) return Formatted{code, reply.error()};
  const nlohmann::json& json = reply.value();
  if (auto failure = replyFailure(json, ReplyError::kAnswer)) return Formatted{code, *failure};
  // The formatter's "error" is the reason the code could not be formatted (a syntax error):
  // the answer to show, with the code unchanged.
  auto text = [&](const char* key) {
    auto found = json.find(key);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  std::string error = text("error");
  if (!error.empty()) return Formatted{code, error};
  return Formatted{text("code"), ""};
}

}  // namespace tovrel::gocell
