// The host as the service sees it: named events to the page, native file dialogs and
// quitting. The service owns this interface; the shells implement it: serve mode
// (src/shell/http) and the desktop window (src/shell/gtk). Every operation may be called from
// any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tovrel::app {

// One filter of a file dialog: "CSV" with the patterns "*.csv;*.tsv;*.txt".
struct FileFilter {
  std::string displayName;
  std::string pattern;  // patterns separated by ";"
};

struct OpenDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  bool canCreateDirectories = false;
};

struct SaveDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  bool canCreateDirectories = false;
  std::string defaultDirectory;  // empty: the shell's choice
  std::string defaultFilename;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Delivers a named event to every listening page. payload is null for events without one.
  virtual void emit(std::string_view name, const nlohmann::json& payload) = 0;

  // Native dialogs. They block only the calling thread until the user answers. A cancelled
  // dialog gives the empty path (or an error text; callers pass either on unchanged).
  virtual tovrel::Result<std::string> openFileDialog(const OpenDialogOptions& options) = 0;
  virtual tovrel::Result<std::string> saveFileDialog(const SaveDialogOptions& options) = 0;

  // Ends the application (the run loop returns). Safe to call from any thread.
  virtual void quit() = 0;
};

}  // namespace tovrel::app
