#include "shell/gtk/scheme_files.h"

#include <optional>

namespace tovrel::shell::gtk {
namespace {

// "tovrel://app/x/y?q#f" → "/x/y"; nullopt when the address is not under kAppOrigin.
std::optional<std::string_view> applicationPath(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return std::nullopt;
  std::string_view rest = uri.substr(kAppOrigin.size());
  if (rest.empty()) return "/";
  if (rest.front() != '/') return std::nullopt;  // "tovrel://application/..." is another host
  if (size_t end = rest.find_first_of("?#"); end != std::string_view::npos) rest = rest.substr(0, end);
  return rest;
}

}  // namespace

bool isApplicationUri(std::string_view uri) { return applicationPath(uri).has_value(); }

SchemeAnswer answerSchemeRequest(const StaticFiles& files, std::string_view uri) {
  SchemeAnswer answer;
  std::optional<std::string_view> path = applicationPath(uri);
  StaticAnswer response = path ? files.answer(*path) : staticNotFound();
  answer.status = response.status;
  answer.body = std::move(response.body);
  for (HeaderField& header : response.headers) {
    if (header.name == "Content-Type") {
      // WebKit takes the bare MIME type here ("text/css", not "text/css; charset=utf-8"): with
      // parameters it does not recognise a style sheet. The files are UTF-8, its default.
      std::string_view type = header.value;
      type = type.substr(0, type.find(';'));
      answer.contentType = std::string(type);
    } else {
      answer.headers.push_back(std::move(header));
    }
  }
  return answer;
}

}  // namespace tovrel::shell::gtk
