/*
 * Converts between a library's parts (name, version, subpath) and its two text forms, the key and
 * the import specifier, and checks specifiers and version texts. A scoped name keeps its "@scope/"
 * prefix in both directions. splitSpecifier cuts at the second slash when the text begins with
 * "@", and parseKey splits at the last "@".
 */
#include "core/libs/library_key.h"

#include "core/text/quoted.h"

namespace tovrel::libs {

std::string Spec::key() const { return name + "@" + version + subpath; }

std::string Spec::specifier() const { return name + subpath; }

std::pair<std::string, std::string> splitSpecifier(std::string_view specifier) {
  size_t firstSlash = specifier.find('/');
  if (!specifier.empty() && specifier[0] == '@' && firstSlash != std::string_view::npos) {
    size_t secondSlash = specifier.find('/', firstSlash + 1);
    if (secondSlash == std::string_view::npos) return {std::string(specifier), ""};
    return {std::string(specifier.substr(0, secondSlash)), std::string(specifier.substr(secondSlash))};
  }
  if (firstSlash == std::string_view::npos) return {std::string(specifier), ""};
  return {std::string(specifier.substr(0, firstSlash)), std::string(specifier.substr(firstSlash))};
}

Result<Spec> parseKey(std::string_view key) {
  size_t at = key.rfind('@');
  if (at == std::string_view::npos || at == 0) {
    std::string error = "invalid library key ";
    error += text::quoted(key);
    return fail(std::move(error));
  }
  Spec spec;
  spec.name = std::string(key.substr(0, at));
  std::string_view rest = key.substr(at + 1);
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) {
    spec.version = std::string(rest);
  } else {
    spec.version = std::string(rest.substr(0, slash));
    // The subpath keeps its "/": empty when nothing follows it.
    if (slash + 1 < rest.size()) spec.subpath = std::string(rest.substr(slash));
  }
  return spec;
}

bool isBare(std::string_view specifier) {
  if (specifier.empty()) return false;
  if (specifier[0] == '.' || specifier[0] == '/') return false;
  return specifier.find("://") == std::string_view::npos;
}

std::string majorOf(std::string_view version) {
  size_t start = version.find_first_not_of("^~v=");
  if (start == std::string_view::npos) return {};
  std::string_view rest = version.substr(start);
  return std::string(rest.substr(0, rest.find('.')));
}

bool isPinnableVersion(std::string_view version) {
  if (version.empty()) return false;
  for (char c : version) {
    auto byte = static_cast<unsigned char>(c);
    // Bytes 0x80 and above pass, so a UTF-8 version text can be pinned.
    if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

}  // namespace tovrel::libs
