/*
 * Collects the libraries a page needs by a breadth-first walk over module lookups, then explains
 * failures along the needs edges the walk recorded. walkLibraries seeds a queue from pinned bare
 * specifiers and looks each up once through the caller's lookup. It queues the external keys of
 * every found module, with a pinned version overriding the module's own. failureOf indexes the
 * walked list by specifier, and firstFailure follows needs depth first to the first failed lookup.
 */
#include "core/libs/library_walk.h"

#include <deque>
#include <optional>
#include <set>

#include "core/libs/module_externals.h"
#include "core/text/quoted.h"

namespace tovrel::libs {
namespace {

struct Wanted {
  std::string specifier;
  Spec spec;
  std::string owner;
};

// The failure of the library at index or of one it needs; visited keeps cycles finite.
std::optional<std::string> firstFailure(const std::vector<NeededLibrary>& walked,
                                        const std::map<std::string, size_t>& indexOf, size_t index,
                                        std::set<size_t>& visited) {
  if (!visited.insert(index).second) return std::nullopt;
  const NeededLibrary& library = walked[index];
  // A library's own failure wins over the failures of its needs.
  if (!library.module) return library.module.error();
  for (const std::string& need : library.needs) {
    auto found = indexOf.find(need);
    if (found == indexOf.end()) continue;
    if (std::optional<std::string> failure = firstFailure(walked, indexOf, found->second, visited))
      return "needs " + text::quoted(need) + ": " + *failure;
  }
  return std::nullopt;
}

}  // namespace

ModuleLookup cachedModules(const Manager& libs) {
  // The lambda holds a reference to libs, which is why the manager must outlive the returned
  // function.
  return [&libs](const Spec& spec) -> Result<std::string> {
    std::optional<std::string> module = libs.cachedAnyFormat(spec);
    if (!module) return fail("not cached");
    return std::move(*module);
  };
}

std::vector<NeededLibrary> walkLibraries(const std::map<std::string, std::string>& pinned,
                                         const std::vector<std::string>& specifiers, const ModuleLookup& lookup) {
  std::deque<Wanted> queue;
  for (const std::string& specifier : specifiers) {
    if (!isBare(specifier)) continue;
    auto [name, subpath] = splitSpecifier(specifier);
    auto version = pinned.find(name);
    if (version == pinned.end()) continue;
    queue.push_back({specifier, Spec{name, version->second, subpath}, name});
  }
  std::vector<NeededLibrary> walked;
  std::set<std::string> seen;
  while (!queue.empty()) {
    Wanted wanted = std::move(queue.front());
    queue.pop_front();
    // Deduplication is by specifier, not key: the first entry queued for a specifier is the one
    // looked up, and later ones, even at other versions, are dropped.
    if (!seen.insert(wanted.specifier).second) continue;
    Result<std::string> module = lookup(wanted.spec);
    std::vector<std::string> needs;
    if (module) {
      // A module without an externals line is self-contained and needs nothing.
      for (const std::string& key : externalKeys(module.value()).value_or(std::vector<std::string>{})) {
        Result<Spec> spec = parseKey(key);
        if (!spec || !isBare(spec->specifier())) continue;
        std::string owner = wanted.owner;
        if (auto version = pinned.find(spec->name); version != pinned.end()) {
          spec->version = version->second;
          // An unpinned dependency keeps the owner of the module that named it, so it is charged
          // to the pinned package that brought it in.
          owner = spec->name;
        }
        needs.push_back(spec->specifier());
        queue.push_back({spec->specifier(), std::move(spec).value(), std::move(owner)});
      }
    }
    walked.push_back({std::move(wanted.specifier), std::move(wanted.spec), std::move(wanted.owner), std::move(module),
                      std::move(needs)});
  }
  return walked;
}

std::string failureOf(const std::vector<NeededLibrary>& walked, const std::string& specifier) {
  std::map<std::string, size_t> indexOf;
  for (size_t i = 0; i < walked.size(); ++i) indexOf.emplace(walked[i].specifier, i);
  auto found = indexOf.find(specifier);
  if (found == indexOf.end()) return {};
  std::set<size_t> visited;
  return firstFailure(walked, indexOf, found->second, visited).value_or(std::string());
}

}  // namespace tovrel::libs
