// A shell for tests: records events, answers dialogs with preset paths and counts quits.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "app/notebook/shell.h"

namespace tovrel::test_support {

class FakeShell final : public app::Shell {
 public:
  void emit(std::string_view name, const nlohmann::json& payload) override {
    std::lock_guard<std::mutex> lock(mu_);
    events.emplace_back(name, payload);
  }
  Result<std::string> openFileDialog(const app::OpenDialogOptions& options) override {
    std::lock_guard<std::mutex> lock(mu_);
    lastOpen = options;
    return answer();
  }
  Result<std::string> saveFileDialog(const app::SaveDialogOptions& options) override {
    std::lock_guard<std::mutex> lock(mu_);
    lastSave = options;
    return answer();
  }
  void quit() override { ++quits; }

  // The next dialog answers: a path ("" for a dialog closed without one) or an error.
  std::string dialogPath;
  std::string dialogError;
  app::OpenDialogOptions lastOpen;
  app::SaveDialogOptions lastSave;
  std::vector<std::pair<std::string, nlohmann::json>> events;
  int quits = 0;

 private:
  Result<std::string> answer() {
    if (!dialogError.empty()) return fail(dialogError);
    return dialogPath;
  }
  std::mutex mu_;
};

}  // namespace tovrel::test_support
