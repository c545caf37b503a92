// The platform's desktop as the service sees it: the per-user places where the application
// keeps its files, and the association of ".tovrel" documents with this executable. Each
// platform supplies one implementation; linux_desktop.cc is the freedesktop one (XDG base
// directories, a desktop entry, a shared-MIME package and mimeapps.list), and a Windows port
// adds one (known folders, the registry) without touching the service.
//
// Every operation may be called from any thread; the association's operations are serialised
// by the implementation.
#pragma once

#include <filesystem>
#include <optional>

#include "app/desktop/file_association.h"
#include "core/result.h"

namespace tovrel::app {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The per-user configuration directory (recent list, crash backup, the instance socket,
  // the window's storage); nothing when the user has none. Nothing is created here.
  virtual std::optional<std::filesystem::path> configDir() = 0;
  // The per-user cache directory (library modules, the PHP runtime, the window's cache).
  virtual std::filesystem::path cacheDir() = 0;

  // Whether ".tovrel" documents open with this executable, and the changes of that.
  virtual FileAssociation associationStatus() = 0;
  virtual Result<void> registerAssociation() = 0;
  virtual Result<void> removeAssociation() = 0;
};

// The desktop of the platform this executable was built for; lives as long as the process.
Desktop& platformDesktop();

}  // namespace tovrel::app
