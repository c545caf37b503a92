// Native open and save dialogs (GtkFileChooserNative: the desktop portal's chooser where one
// runs, GTK's own dialog otherwise). The dialog lives on the main loop; the calling thread
// waits for the answer, so only the method that asked is held up. A save dialog answers the
// file that will be written, its default extension added, and asks before replacing it.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "core/result.h"
#include "app/notebook/shell.h"

namespace tovrel::shell::gtk {

class FileChoosers {
 public:
  // Called from any thread but the main loop's (a call on the main loop would wait for itself;
  // it answers with an error). parent may be null. The empty path when the user cancels or
  // the choosers are closed.
  Result<std::string> open(GtkWindow* parent, const app::OpenDialogOptions& options);
  Result<std::string> save(GtkWindow* parent, const app::SaveDialogOptions& options);

  // Main loop only: ends every open dialog as cancelled and makes later ones answer the empty
  // path at once (the window is going away).
  void closeAll();

  struct Pending;

 private:
  Result<std::string> run(GtkWindow* parent, bool saving, const std::string& title,
                          const std::vector<app::FileFilter>& filters, bool canCreateDirectories,
                          const std::string& directory, const std::string& name);

  // Main loop only. The chooser's answer (empty when cancelled). A save answer becomes the
  // file that will be written (its extension added); when that file exists, the user is asked
  // whether to replace it, and a no shows the chooser again with the folder and name typed.
  void answered(const std::shared_ptr<Pending>& pending, std::string chosen);
  void askToReplace(const std::shared_ptr<Pending>& pending, std::string typed, std::string saved);
  // Main loop only. Hands chosen to the waiting caller and lets the dialog go.
  void release(const std::shared_ptr<Pending>& pending, std::string chosen);

  std::mutex mu_;
  bool closed_ = false;                         // GUARDED_BY(mu_)
  std::set<std::shared_ptr<Pending>> pending_;  // GUARDED_BY(mu_)
};

}  // namespace tovrel::shell::gtk
