#include "shell/content_policy.h"

namespace tovrel::shell {
namespace {

// The application page loads everything from its own files; images may also come from data:
// and blob: addresses (pasted images, charts). Styles may be inline: the code editor writes
// its themes as style elements and the interface positions panels through style attributes;
// a style cannot run code, so scripts stay limited to the application's files. Frames may
// only show the application's own files (the page frame).
constexpr std::string_view kApplicationPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "font-src 'self' data:; connect-src 'self'; frame-src 'self'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

// The page a learner builds may do what a web page does: inline and data: scripts and modules,
// styles, images, fonts and requests from anywhere. Only the application may embed it.
constexpr std::string_view kPageFramePolicy =
    "default-src * data: blob: 'unsafe-inline' 'unsafe-eval'; frame-ancestors 'self'";

}  // namespace

std::string_view contentSecurityPolicyFor(std::string_view relativePath) {
  return relativePath == kPageFrameFile ? kPageFramePolicy : kApplicationPolicy;
}

}  // namespace tovrel::shell
