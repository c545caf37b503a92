// PHP cells: the runtime's status, its installation and removal, and runs against the
// session's live database.
#include <chrono>

#include "app/desktop/config_paths.h"
#include "app/notebook/notebook.h"
#include "app/notebook/shell.h"

namespace tovrel::app {

void to_json(nlohmann::json& out, const PhpRun& run) {
  out = nlohmann::json{{"output", run.output}, {"error", nullptr}, {"notInstalled", run.notInstalled}};
  if (run.error) out["error"] = *run.error;
}

phpcell::Runner& Notebook::php() {
  std::call_once(phpOnce_, [this] {
    std::filesystem::path dir =
        options_.cacheDir.empty() ? phpCacheDir() : std::filesystem::path(options_.cacheDir) / "php";
    std::string unavailable;
    std::vector<std::string> command = helperCommand(options_, "php", unavailable);
    std::string helper = command.empty() ? std::string() : command.front();
    php_ = std::make_unique<phpcell::Runner>(dir.string(), std::move(helper), std::move(unavailable));
  });
  return *php_;
}

// The background compilation of an installed runtime starts this long after the service: the
// helper's start and the compilation (seconds of both cores) would otherwise compete with the
// window's start. A PHP cell run before then is interpreted and starts the compilation itself.
constexpr std::chrono::seconds kPhpPrepareDelay{3};

void Notebook::serviceStartup() { php().prepareLater(kPhpPrepareDelay); }

phpcell::Status Notebook::phpStatus() { return php().status(); }

Result<void> Notebook::installPhp() {
  // The host reports about every 256 KiB and at the full size; each report is one event.
  return php().install([this](int64_t bytes) { emit("php-progress", bytes); });
}

Result<void> Notebook::removePhp() { return php().remove(); }

Result<PhpRun> Notebook::runPhp(const std::string& id, const std::string& code) {
  auto current = session(id);
  if (!current) return fail(current.error());
  // The live database as it is now: a reset during the run replaces it, and what the run
  // gives back then goes to the discarded one.
  std::shared_ptr<db::Db> live = current.value()->live();
  auto outcome = php().run(code, *live);
  if (!outcome) {
    if (outcome.error() == phpcell::kNotInstalled) return PhpRun{"", std::nullopt, true};
    return fail(outcome.error());
  }
  return PhpRun{std::move(outcome->output), std::move(outcome->error), false};
}

}  // namespace tovrel::app
