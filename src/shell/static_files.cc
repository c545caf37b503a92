/*
 * Answers front-end file requests with a status, headers and body, from the embedded assets or,
 * when a development directory is given, from files read on each request. answer() first checks
 * the path with isServablePath, maps "/" to index.html and then picks one of the two sources; it
 * answers 404 through staticNotFound and success through fileAnswer, and both add
 * staticSecurityHeaders. The constructor resolves the development directory once, and
 * answerFromDirectory relies on that resolved form when it checks that a file stays inside it.
 */
#include "shell/static_files.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/files/file_io.h"
#include "shell/assets.h"
#include "shell/content_policy.h"

namespace tovrel::shell {
namespace {

// Allowed bytes of one path segment; anything else, such as '%', '\\', a space or a non-ASCII
// byte, makes the whole path unservable.
bool isSegmentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '~' || c == '@' || c == '+' || c == '-';
}

}  // namespace

// Content-Type and nosniff come first, then the security headers for an empty relative path.
StaticAnswer staticNotFound() {
  StaticAnswer answer{
      404, {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}}, "not found\n"};
  // Moves each header out of the vector that staticSecurityHeaders returns, so the strings are not
  // copied.
  for (HeaderField& header : staticSecurityHeaders()) answer.headers.push_back(std::move(header));
  return answer;
}

namespace {

// Builds a 200 answer whose Content-Type and Content-Security-Policy both follow from
// relativePath, for example its extension, with the given Cache-Control value.
StaticAnswer fileAnswer(std::string body, std::string_view relativePath, std::string_view cacheControl) {
  StaticAnswer answer{
      200,
      {{"Content-Type", std::string(contentTypeFor(relativePath))}, {"Cache-Control", std::string(cacheControl)}},
      std::move(body)};
  for (HeaderField& header : staticSecurityHeaders(relativePath)) answer.headers.push_back(std::move(header));
  return answer;
}

}  // namespace

// Splits the path after the leading '/' into segments and checks each one. "/assets/app.js"
// passes, while "/a//b" and "/a/" fail on an empty segment and "/.env" fails on the leading dot.
bool isServablePath(std::string_view requestPath) {
  if (requestPath.empty() || requestPath.front() != '/') return false;
  if (requestPath == "/") return true;
  std::string_view rest = requestPath.substr(1);
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (segment.empty() || segment.front() == '.' || !std::all_of(segment.begin(), segment.end(), isSegmentChar)) {
      return false;
    }
    if (slash == std::string_view::npos) return true;
    // Skips the segment and its slash; the final segment has no slash after it and ends the loop
    // at the npos check.
    rest.remove_prefix(slash + 1);
  }
}

std::vector<HeaderField> staticSecurityHeaders(std::string_view relativePath) {
  return {{"Content-Security-Policy", std::string(contentSecurityPolicyFor(relativePath))},
          {"X-Content-Type-Options", "nosniff"},
          {"Referrer-Policy", "no-referrer"}};
}

// An empty argument leaves developmentDirectory_ empty, and answer() then serves only the embedded
// assets.
StaticFiles::StaticFiles(std::string developmentDirectory) {
  if (developmentDirectory.empty()) return;
  char resolved[PATH_MAX];
  // A directory that does not resolve serves nothing rather than falling back silently.
  developmentDirectory_ = realpath(developmentDirectory.c_str(), resolved) ? resolved : "/nonexistent-dev-assets";
}

// "/" becomes "index.html"; any other path drops its leading '/', so "/assets/x.js" is looked up
// as "assets/x.js".
StaticAnswer StaticFiles::answer(std::string_view requestPath) const {
  if (!isServablePath(requestPath)) return staticNotFound();
  std::string_view relative = requestPath == "/" ? std::string_view("index.html") : requestPath.substr(1);
  if (!developmentDirectory_.empty()) return answerFromDirectory(relative);

  const Asset* asset = findAsset(relative);
  if (!asset) return staticNotFound();
  // Files under assets/ carry a content hash in their names: cache them for good.
  bool hashed = relative.substr(0, 7) == "assets/";
  // One year for hashed asset names; any other file, such as index.html, must be checked again on
  // every use.
  return fileAnswer(std::string(asset->bytes), relative, hashed ? "public, max-age=31536000, immutable" : "no-cache");
}

// Reached only from answer(), after isServablePath has accepted the path, so relative has no empty
// or dot-led segments.
StaticAnswer StaticFiles::answerFromDirectory(std::string_view relative) const {
  // The path is already free of "..", but a symbolic link inside the directory could still
  // point outside: resolve it and require the result to stay inside.
  std::string candidate = developmentDirectory_ + "/" + std::string(relative);
  char resolved[PATH_MAX];
  if (!realpath(candidate.c_str(), resolved)) return staticNotFound();
  std::string_view real = resolved;
  // The first test refuses the directory itself and anything no longer than it. The last test
  // refuses a sibling that only shares the prefix: with the directory "/srv/a", "/srv/ab/x"
  // matches the first six bytes, but byte 6 is 'b' and not '/', so the answer is 404.
  if (real.size() <= developmentDirectory_.size() + 1 ||
      real.substr(0, developmentDirectory_.size()) != developmentDirectory_ ||
      real[developmentDirectory_.size()] != '/') {
    return staticNotFound();
  }
  // Reads the resolved path, not the requested one, so the bytes sent come from the path that was
  // just checked.
  Result<std::string> contents = files::readWholeFile(resolved);
  if (!contents) return staticNotFound();
  return fileAnswer(std::move(contents).value(), relative, "no-cache");
}

}  // namespace tovrel::shell
