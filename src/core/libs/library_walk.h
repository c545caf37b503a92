// The libraries a page needs for the imports of its cells. A module may leave other libraries
// to the page (module_externals.h), so the page needs, besides the pinned packages its cells
// import, every library those modules name, and the ones those name in turn. The ResolveLibs
// method looks them up by building, saving looks them up in the cache to embed them, and the
// library list to count their size.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/libs/cache.h"
#include "core/libs/library_key.h"
#include "core/result.h"

namespace tovrel::libs {

// One library the page needs, with its module or why it could not be had.
struct NeededLibrary {
  std::string specifier;           // the bare specifier the page's import map maps to the module
  Spec spec;                       // the library that supplies it
  std::string owner;               // the pinned package that brings it into the page
  Result<std::string> module;      // what the lookup gave
  std::vector<std::string> needs;  // the specifiers of the libraries its module leaves to the page
};

using ModuleLookup = std::function<Result<std::string>(const Spec&)>;

// Looks up what the cache holds for a document to carry (Manager::cachedAnyFormat), building
// nothing; a module that is not cached fails with "not cached". The manager must outlive it.
ModuleLookup cachedModules(const Manager& libs);

// Walks from the cells' specifiers, in order: a bare one whose package the front matter pins
// (pinned: name -> version) is looked up at the pinned version; others are skipped (the caller
// reports unpinned packages). Then, breadth first, each library a found module names: a pinned
// package at its pinned version (the document decides, as for the cells), any other at the
// version the module names. Each specifier is looked up once, one after another; a name that is
// not a valid key is ignored.
std::vector<NeededLibrary> walkLibraries(const std::map<std::string, std::string>& pinned,
                                         const std::vector<std::string>& specifiers, const ModuleLookup& lookup);

// Why the library of specifier cannot be used on the page: its own failure, or `needs "x": ` and
// the failure of a library it needs (directly or further down); empty when it and everything it
// needs were had. specifier must be one of walked.
std::string failureOf(const std::vector<NeededLibrary>& walked, const std::string& specifier);

}  // namespace tovrel::libs
