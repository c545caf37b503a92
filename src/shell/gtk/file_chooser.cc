/*
 * Runs native open and save dialogs on the main loop for callers waiting on other threads. run
 * registers a shared Pending, posts the dialog's creation to the main loop and blocks on the
 * Pending's condition variable. The chooser's response goes to answered, which for saves adds the
 * default extension and may route through askToReplace. release hands the path to the waiter,
 * unregisters the Pending and drops the dialog. closeAll marks the choosers closed and finishes
 * every registered Pending with the empty path, so no caller keeps waiting for a window that is
 * gone.
 */
#include "shell/gtk/file_chooser.h"

#include <condition_variable>
#include <utility>

#include "shell/dialog_patterns.h"
#include "shell/gtk/main_loop.h"

namespace tovrel::shell::gtk {

// One dialog: made and answered on the main loop, waited for by the calling thread.
struct FileChoosers::Pending {
  std::mutex mu;
  std::condition_variable answered;
  bool done = false;  // GUARDED_BY(mu)
  std::string path;   // GUARDED_BY(mu)

  // Main loop only.
  GtkFileChooserNative* dialog = nullptr;
  GtkWidget* question = nullptr;  // the replace question while it is up
  GtkWindow* parent = nullptr;
  bool saving = false;
  std::string firstPatterns;  // the first filter's pattern list: it names the added extension

  void finish(std::string chosen) {
    std::lock_guard<std::mutex> lock(mu);
    // Only the first answer counts: when closeAll and a late response both finish the same
    // Pending, the second neither overwrites the path nor notifies again.
    if (done) return;
    done = true;
    path = std::move(chosen);
    answered.notify_all();
  }
};

namespace {

// One per connected dialog, passed as signal data; its shared_ptr keeps the Pending alive for as
// long as the handler stays connected, and the destroy notify deletes it.
struct ResponseContext {
  FileChoosers* choosers;
  std::shared_ptr<FileChoosers::Pending> pending;
};

// GTK's own wording of the replace question, in GTK's translation of the user's language.
const char* gtkText(const char* text) { return g_dgettext("gtk30", text); }

void addFilters(GtkFileChooser* chooser, const std::vector<app::FileFilter>& filters) {
  for (const app::FileFilter& filter : filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.displayName.c_str());
    // Because "*.*" arrives here as "*", an all-files filter also lists names without a dot.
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
  // Waiting on the main loop would block the very loop that must show and answer the dialog, so
  // the call fails at once.
  if (g_main_context_is_owner(g_main_context_default())) {
    return fail("a file dialog cannot be waited for on the main loop");
  }
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard<std::mutex> lock(mu_);
    // After closeAll no dialog starts, and the caller gets the empty path exactly as if the user
    // had cancelled.
    if (closed_) return std::string();
    pending_.insert(pending);
  }
  // [=] copies pending, title, filters, directory and name into the task, since it runs later on
  // the main loop while this thread waits below.
  runOnMainLoop([=, this] {
    {
      std::lock_guard<std::mutex> lock(mu_);
      // closed_ can be set between the registration above and this task; closeAll has then already
      // finished the Pending, so no dialog is made.
      if (closed_) return;  // closeAll() has answered it already
    }
    GtkFileChooserAction action = saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    pending->dialog = gtk_file_chooser_native_new(title.c_str(), parent, action, saving ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->dialog);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    gtk_file_chooser_set_create_folders(chooser, canCreateDirectories);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    addFilters(chooser, filters);
    pending->parent = parent;
    pending->saving = saving;
    if (saving) {
      // Only the first filter's pattern list decides the added extension, as savedFilePath reads
      // it; with no filters, firstPatterns stays empty and nothing is added.
      if (!filters.empty()) pending->firstPatterns = filters.front().pattern;
      // The chooser would judge the name as typed, but the saved file may get an extension
      // added: answered() asks about the final name itself.
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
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
          context->choosers->answered(context->pending, std::move(chosen));
        }),
        new ResponseContext{this, pending},
        +[](gpointer data, GClosure*) { delete static_cast<ResponseContext*>(data); }, GConnectFlags(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->dialog));
  });

  std::unique_lock<std::mutex> lock(pending->mu);
  // The predicate covers spurious wakeups and also a finish that ran on the main loop before this
  // thread reached the wait.
  pending->answered.wait(lock, [&] { return pending->done; });
  return pending->path;
}

void FileChoosers::answered(const std::shared_ptr<Pending>& pending, std::string chosen) {
  bool closed = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    closed = closed_;
  }
  // With the choosers closed, a late accept counts as a cancel, so the save checks and the replace
  // question below are skipped.
  if (closed) chosen.clear();  // the window is going away: no question comes up for it
  if (pending->saving && !chosen.empty()) {
    std::string saved = savedFilePath(chosen, pending->firstPatterns);
    // The test uses the name with its extension: typing "notes" under "*.tovrel;*.md" checks
    // "notes.tovrel", a file the chooser itself never judged.
    if (g_file_test(saved.c_str(), G_FILE_TEST_EXISTS)) {
      // The Pending stays unanswered while the question is up; the question's response calls
      // release or shows the chooser again.
      askToReplace(pending, std::move(chosen), std::move(saved));
      return;
    }
    chosen = std::move(saved);
  }
  release(pending, std::move(chosen));
}

void FileChoosers::askToReplace(const std::shared_ptr<Pending>& pending, std::string typed, std::string saved) {
  gchar* base = g_path_get_basename(saved.c_str());
  gchar* folder = g_path_get_dirname(saved.c_str());
  gchar* folderName = g_path_get_basename(folder);
  GtkWidget* question =
      gtk_message_dialog_new(pending->parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                             gtkText("A file named “%s” already exists.  Do you want to replace it?"), base);
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(question),
      gtkText("The file already exists in “%s”.  Replacing it will overwrite its contents."), folderName);
  g_free(folderName);
  g_free(folder);
  g_free(base);
  gtk_dialog_add_button(GTK_DIALOG(question), gtkText("_Cancel"), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(question), gtkText("_Replace"), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
  pending->question = question;

  struct QuestionContext {
    FileChoosers* choosers;
    std::shared_ptr<Pending> pending;
    std::string typed;
    std::string saved;
  };
  g_signal_connect_data(
      question, "response", G_CALLBACK(+[](GtkDialog* dialog, gint response, gpointer data) {
        auto* context = static_cast<QuestionContext*>(data);
        // Everything the handler needs is copied out of the context first, because the destroy
        // call below can delete it.
        std::shared_ptr<Pending> pending = context->pending;
        std::string typed = context->typed;
        std::string saved = context->saved;
        FileChoosers* choosers = context->choosers;
        pending->question = nullptr;
        gtk_widget_destroy(GTK_WIDGET(dialog));  // may free context
        if (response == GTK_RESPONSE_ACCEPT) {
          // Replace answers with the name that has the extension added, not the one typed.
          choosers->release(pending, std::move(saved));
        } else if (pending->dialog) {
          // Not replaced: back to the chooser for another name. A chooser shown again starts
          // from its default folder, so the folder and the name typed are put back.
          GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->dialog);
          gchar* folder = g_path_get_dirname(typed.c_str());
          gchar* name = g_path_get_basename(typed.c_str());
          gtk_file_chooser_set_current_folder(chooser, folder);
          gtk_file_chooser_set_current_name(chooser, name);
          g_free(name);
          g_free(folder);
          gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->dialog));
        }
      }),
      new QuestionContext{this, pending, std::move(typed), std::move(saved)},
      +[](gpointer data, GClosure*) { delete static_cast<QuestionContext*>(data); }, GConnectFlags(0));
  gtk_widget_show(question);
}

void FileChoosers::release(const std::shared_ptr<Pending>& pending, std::string chosen) {
  pending->finish(std::move(chosen));
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Erasing drops only the set's reference; the waiting caller and any still-connected context
    // hold their own.
    pending_.erase(pending);
  }
  // exchange clears the field so the dialog's reference is dropped once, and a later question
  // response finds no chooser to show again.
  if (GtkFileChooserNative* dialog = std::exchange(pending->dialog, nullptr)) {
    g_object_unref(dialog);  // the reference of gtk_file_chooser_native_new
  }
}

void FileChoosers::closeAll() {
  // The set is taken under the lock and walked outside it, so the GTK calls below never run while
  // mu_ is held; a later release of these Pendings erases nothing.
  std::set<std::shared_ptr<Pending>> open;
  {
    std::lock_guard<std::mutex> lock(mu_);
    closed_ = true;
    open.swap(pending_);
  }
  for (const auto& pending : open) {
    if (pending->question) gtk_widget_destroy(std::exchange(pending->question, nullptr));
    if (pending->dialog) gtk_native_dialog_hide(GTK_NATIVE_DIALOG(pending->dialog));
    // Each waiter is answered as cancelled; a Pending that release already finished keeps its
    // path, because finish ignores a second answer.
    pending->finish("");
  }
}

}  // namespace tovrel::shell::gtk
