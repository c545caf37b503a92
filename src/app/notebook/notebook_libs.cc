// Notebook: the npm libraries of JavaScript cells. None of these methods works on a session:
// they read the front matter text the front end sends and give texts back. Building and the
// registry go through the library manager (one build at a time, the cache first).
#include <algorithm>
#include <span>

#include "app/notebook/notebook.h"
#include "core/libs/base64.h"
#include "core/libs/block_codec.h"
#include "core/libs/library_key.h"
#include "core/libs/library_walk.h"
#include "core/text/quoted.h"

namespace tovrel::app {
namespace {

document::Document frontMatterDocument(const std::string& frontMatter, const std::string& newline) {
  document::Document doc;
  doc.frontMatter = frontMatter;
  doc.newline = newline;
  return doc;
}

std::string base64Of(const std::string& module) {
  return libs::encodeBase64(std::span(reinterpret_cast<const std::uint8_t*>(module.data()), module.size()));
}

Result<void> checkPinnable(const std::string& name, const std::string& version) {
  if (libs::isPinnableVersion(version)) return {};
  return fail("cannot pin " + text::quoted(name) + " to the version text " + text::quoted(version) +
              ": the front matter cannot hold quotes, backslashes or control characters");
}

}  // namespace

LibsResult Notebook::resolveLibs(const std::string& frontMatter, const std::vector<std::string>& specifiers) {
  const std::map<std::string, std::string> pinned = document::libs(frontMatterDocument(frontMatter, "\n"));
  LibsResult result;
  for (const std::string& specifier : specifiers) {
    if (!libs::isBare(specifier)) continue;
    std::string name = libs::splitSpecifier(specifier).first;
    if (pinned.contains(name)) continue;
    if (std::find(result.missing.begin(), result.missing.end(), name) == result.missing.end())
      result.missing.push_back(name);
  }
  // The cells' pinned libraries and every library their modules leave to the page (a package's
  // root for a path inside it, other packages), so the import map holds all of them. A library
  // whose module or a module it needs could not be had is an error.
  const std::vector<libs::NeededLibrary> walked =
      libs::walkLibraries(pinned, specifiers, [this](const libs::Spec& spec) { return libs_.get(spec); });
  for (const libs::NeededLibrary& library : walked) {
    if (std::string failure = libs::failureOf(walked, library.specifier); !failure.empty()) {
      result.errors[library.specifier] = std::move(failure);
    } else {
      result.modules[library.specifier] = base64Of(library.module.value());
    }
  }
  return result;
}

Result<FrontMatterResult> Notebook::addLib(const std::string& frontMatter, const std::string& newline,
                                           const std::string& name) {
  document::Document doc = frontMatterDocument(frontMatter, newline);
  // A front matter whose pins cannot be read is not rewritten: the pins would be lost.
  Result<std::map<std::string, std::string>> pinned = document::readLibs(doc);
  if (!pinned) return fail(pinned.error());
  Result<std::string> latest = libs_.latest(name);
  if (!latest) return fail(latest.error());
  if (Result<void> usable = checkPinnable(name, latest.value()); !usable) return fail(usable.error());
  std::map<std::string, std::string> libs = std::move(pinned).value();
  libs[name] = latest.value();
  document::setLibs(doc, libs);
  return FrontMatterResult{std::move(doc.frontMatter), std::move(latest).value()};
}

Result<std::string> Notebook::setLibVersions(const std::string& frontMatter, const std::string& newline,
                                             const std::map<std::string, std::string>& changes) {
  document::Document doc = frontMatterDocument(frontMatter, newline);
  Result<std::map<std::string, std::string>> pinned = document::readLibs(doc);
  if (!pinned) return fail(pinned.error());
  std::map<std::string, std::string> libs = std::move(pinned).value();
  for (const auto& [name, version] : changes) {
    if (version.empty()) {
      libs.erase(name);
      continue;
    }
    if (Result<void> usable = checkPinnable(name, version); !usable) return fail(usable.error());
    libs[name] = version;
  }
  document::setLibs(doc, libs);
  return std::move(doc.frontMatter);
}

std::vector<LibInfo> Notebook::libList(const std::string& frontMatter, const std::vector<std::string>& specifiers,
                                       bool lookUpLatest) {
  const std::map<std::string, std::string> pinned = document::libs(frontMatterDocument(frontMatter, "\n"));
  // What saving would embed, as cached (nothing is built): each module once, counted for the
  // pinned package that brings it in (a dependency that is not pinned counts for the library
  // that needs it).
  std::map<std::string, int64_t> embeddedBytes;
  for (const libs::NeededLibrary& library : libs::walkLibraries(pinned, specifiers, libs::cachedModules(libs_))) {
    if (library.module) embeddedBytes[library.owner] += int64_t(libs::encode(library.module.value()).size());
  }
  std::vector<LibInfo> rows;
  for (const auto& [name, version] : pinned) {  // a std::map: ascending byte order of the names
    LibInfo row;
    row.name = name;
    row.version = version;
    auto owned = embeddedBytes.find(name);
    if (owned != embeddedBytes.end()) row.bytes = owned->second;
    if (lookUpLatest) {
      Result<std::string> latest = libs_.latest(name);
      if (latest) {
        row.latest = latest.value();
        row.major = libs::majorOf(row.latest) != libs::majorOf(version);
      } else {
        row.error = latest.error();
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tovrel::app
