// The Content-Security-Policy of each file of the embedded front end, for every shell that
// serves them (serve mode over HTTP, the desktop window's URI scheme).
//
// Two policies. The application page loads scripts only from the application's own files:
// it holds the service's token (serve mode) or secret (desktop), so nothing it did not ship
// may run in it. The page frame of web cells (kPageFrameFile) is the opposite: it runs the
// code of documents and of npm libraries, inline scripts, import maps and modules from data:
// addresses included, so its policy allows all of that. The frame is kept away from the
// application by the sandbox attribute of its element (scripts only, opaque origin), not by
// this policy; a frame document can never load the application's policy by accident because
// the choice is made by file name here.
#pragma once

#include <string_view>

namespace tovrel::shell {

// The file a web-cell page frame loads; the page manager writes the page into it.
inline constexpr std::string_view kPageFrameFile = "page-frame.html";

// The policy for the embedded file at relativePath ("index.html", "assets/x.js",
// "page-frame.html"); every file but the page frame gets the application's policy.
std::string_view contentSecurityPolicyFor(std::string_view relativePath);

}  // namespace tovrel::shell
