// The answers of the "tovrel" URI scheme: the front end's files at tovrel://app/..., the same
// files serve mode answers (the embedded ones, or TOVRELKIT_DEV_ASSETS), each with its
// Content-Security-Policy. Nothing else: another host, a query-less path that is not a file
// of the front end, or any attempt to leave its directory answers 404.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/static_files.h"

namespace tovrel::shell::gtk {

inline constexpr std::string_view kScheme = "tovrel";
// The address of the application page.
inline constexpr std::string_view kAppOrigin = "tovrel://app";
inline constexpr std::string_view kStartUri = "tovrel://app/";

struct SchemeAnswer {
  int status = 404;
  std::string contentType = "text/plain";  // the bare MIME type
  std::string body;
  std::vector<HeaderField> headers;  // security headers (Content-Security-Policy, ...)
};

// The answer for uri (as WebKit hands it: "tovrel://app/assets/x.js?v=1").
SchemeAnswer answerSchemeRequest(const StaticFiles& files, std::string_view uri);

// Whether uri is a page of the application (tovrel://app/...), the only thing the window's
// top frame may show.
bool isApplicationUri(std::string_view uri);

}  // namespace tovrel::shell::gtk
