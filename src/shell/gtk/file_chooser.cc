#include "shell/gtk/file_chooser.h"

#include <condition_variable>

#include "shell/dialog_patterns.h"
#include "shell/gtk/main_loop.h"

namespace tovrel::shell::gtk {

// One dialog: made and answered on the main loop, waited for by the calling thread.
struct FileChoosers::Pending {
  std::mutex mu;
  std::condition_variable answered;
  bool done = false;                       // GUARDED_BY(mu)
  std::string path;                        // GUARDED_BY(mu)
  GtkFileChooserNative* dialog = nullptr;  // main loop only

  void finish(std::string chosen) {
    std::lock_guard<std::mutex> lock(mu);
    if (done) return;
    done = true;
    path = std::move(chosen);
    answered.notify_all();
  }
};

namespace {

struct ResponseContext {
  FileChoosers* choosers;
  std::shared_ptr<FileChoosers::Pending> pending;
};

void addFilters(GtkFileChooser* chooser, const std::vector<app::FileFilter>& filters) {
  for (const app::FileFilter& filter : filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.displayName.c_str());
    for (const std::string& pattern : dialogPatterns(filter.pattern))
      gtk_file_filter_add_pattern(gtkFilter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, gtkFilter);  // takes the floating reference
  }
}

}  // namespace

Result<std::string> FileChoosers::open(GtkWindow* parent, const app::OpenDialogOptions& options) {
  return run(parent, false, options.title, options.filters, options.canCreateDirectories, "", "");
}

Result<std::string> FileChoosers::save(GtkWindow* parent, const app::SaveDialogOptions& options) {
  return run(parent, true, options.title, options.filters, options.canCreateDirectories, options.defaultDirectory,
             options.defaultFilename);
}

Result<std::string> FileChoosers::run(GtkWindow* parent, bool saving, const std::string& title,
                                      const std::vector<app::FileFilter>& filters, bool canCreateDirectories,
                                      const std::string& directory, const std::string& name) {
  if (g_main_context_is_owner(g_main_context_default())) {
    return fail("a file dialog cannot be waited for on the main loop");
  }
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (closed_) return std::string();
    pending_.insert(pending);
  }
  runOnMainLoop([=, this] {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (closed_) return;  // closeAll() has answered it already
    }
    GtkFileChooserAction action = saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    pending->dialog = gtk_file_chooser_native_new(title.c_str(), parent, action, saving ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->dialog);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    gtk_file_chooser_set_create_folders(chooser, canCreateDirectories);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    addFilters(chooser, filters);
    if (saving) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      if (!directory.empty()) gtk_file_chooser_set_current_folder(chooser, directory.c_str());
      if (!name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());
    }
    g_signal_connect_data(
        pending->dialog, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
          auto* context = static_cast<ResponseContext*>(data);
          std::string chosen;
          if (response == GTK_RESPONSE_ACCEPT) {
            if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
              chosen = file;
              g_free(file);
            }
          }
          context->pending->finish(std::move(chosen));
          {
            std::lock_guard<std::mutex> lock(context->choosers->mu_);
            context->choosers->pending_.erase(context->pending);
          }
          context->pending->dialog = nullptr;
          g_object_unref(dialog);  // the reference of gtk_file_chooser_native_new
        }),
        new ResponseContext{this, pending},
        +[](gpointer data, GClosure*) { delete static_cast<ResponseContext*>(data); }, GConnectFlags(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->dialog));
  });

  std::unique_lock<std::mutex> lock(pending->mu);
  pending->answered.wait(lock, [&] { return pending->done; });
  return pending->path;
}

void FileChoosers::closeAll() {
  std::set<std::shared_ptr<Pending>> open;
  {
    std::lock_guard<std::mutex> lock(mu_);
    closed_ = true;
    open.swap(pending_);
  }
  for (const auto& pending : open) {
    if (pending->dialog) gtk_native_dialog_hide(GTK_NATIVE_DIALOG(pending->dialog));
    pending->finish("");
  }
}

}  // namespace tovrel::shell::gtk
