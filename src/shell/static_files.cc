#include "shell/http/static_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "shell/assets.h"
#include "shell/content_policy.h"

namespace tovrel::shell::http {
namespace {

bool isSegmentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '~' || c == '@' || c == '+' || c == '-';
}

Response notFound() {
  Response response = textResponse(404, "not found\n");
  addStaticSecurityHeaders(response);
  return response;
}

Response fileResponse(std::string body, std::string_view relativePath, std::string_view cacheControl) {
  Response response;
  response.body = std::move(body);
  response.with("Content-Type", std::string(contentTypeFor(relativePath)));
  response.with("Cache-Control", std::string(cacheControl));
  addStaticSecurityHeaders(response, relativePath);
  return response;
}

// Reads a whole regular file; false when it is missing, not a regular file or unreadable.
bool readRegularFile(const std::string& path, std::string& contents) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  contents.clear();
  char chunk[64 * 1024];
  while (ok) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      ok = errno == EINTR;
      continue;
    }
    contents.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return ok;
}

}  // namespace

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
    rest.remove_prefix(slash + 1);
  }
}

void addStaticSecurityHeaders(Response& response, std::string_view relativePath) {
  response.with("Content-Security-Policy", std::string(contentSecurityPolicyFor(relativePath)));
  response.with("X-Content-Type-Options", "nosniff");
  response.with("Referrer-Policy", "no-referrer");
}

StaticFiles::StaticFiles(std::string developmentDirectory) {
  if (developmentDirectory.empty()) return;
  char resolved[PATH_MAX];
  // A directory that does not resolve serves nothing rather than falling back silently.
  developmentDirectory_ = realpath(developmentDirectory.c_str(), resolved) ? resolved : "/nonexistent-dev-assets";
}

Response StaticFiles::answer(std::string_view requestPath) const {
  if (!isServablePath(requestPath)) return notFound();
  std::string_view relative = requestPath == "/" ? std::string_view("index.html") : requestPath.substr(1);
  if (!developmentDirectory_.empty()) return answerFromDirectory(relative);

  const Asset* asset = findAsset(relative);
  if (!asset) return notFound();
  // Files under assets/ carry a content hash in their names: cache them for good.
  bool hashed = relative.substr(0, 7) == "assets/";
  return fileResponse(std::string(asset->bytes), relative, hashed ? "public, max-age=31536000, immutable" : "no-cache");
}

Response StaticFiles::answerFromDirectory(std::string_view relative) const {
  // The path is already free of "..", but a symbolic link inside the directory could still
  // point outside: resolve it and require the result to stay inside.
  std::string candidate = developmentDirectory_ + "/" + std::string(relative);
  char resolved[PATH_MAX];
  if (!realpath(candidate.c_str(), resolved)) return notFound();
  std::string_view real = resolved;
  if (real.size() <= developmentDirectory_.size() + 1 || real.substr(0, developmentDirectory_.size()) != developmentDirectory_ ||
      real[developmentDirectory_.size()] != '/') {
    return notFound();
  }
  std::string contents;
  if (!readRegularFile(resolved, contents)) return notFound();
  return fileResponse(std::move(contents), relative, "no-cache");
}

}  // namespace tovrel::shell::http
