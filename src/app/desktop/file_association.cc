#include "app/desktop/file_association.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

#include "app/desktop/config_paths.h"
#include "app/desktop/desktop_entry.h"
#include "core/files/file_io.h"
#include "app/desktop/mimeapps_list.h"
#include "core/text/text_case.h"

extern char** environ;

namespace tovrel::app {

namespace {

constexpr mode_t kFileMode = 0644;

// Serialises the three operations within the process.
std::mutex& associationMutex() {
  static std::mutex mutex;
  return mutex;
}

// Whether nothing is at path: it, or a directory on the way to it, does not exist.
bool isMissing(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The file's text; empty when the file does not exist.
Result<std::string> readIfPresent(const std::filesystem::path& path) {
  Result<std::string> text = files::readWholeFile(path);
  if (!text && isMissing(path)) return std::string();
  return text;
}

// Creates the file's directory and replaces the file through a ".tmp" file.
Result<void> writeFile(const std::filesystem::path& path, std::string_view text) {
  if (Result<void> made = files::makeDirectories(path.parent_path()); !made) return made;
  return files::replaceFile(path, text, kFileMode);
}

// Runs a program found on PATH with the arguments as separate entries (no shell), its
// output discarded, and waits for it. Whether it ran or succeeded is of no interest.
void runQuietly(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return;
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
}

// The MIME and desktop-file caches are only caches: the desktop reads the files themselves
// when they are stale, so a missing or failing tool is no error.
void refreshDatabases(const std::filesystem::path& dataHome) {
  runQuietly({"update-mime-database", (dataHome / "mime").string()});
  runQuietly({"update-desktop-database", (dataHome / "applications").string()});
}

}  // namespace

void to_json(nlohmann::json& out, const FileAssociation& status) {
  out = nlohmann::json{{"supported", status.supported}, {"registered", status.registered}, {"other", status.other}};
}

Result<std::filesystem::path> runningExecutable() {
  std::error_code error;
  std::filesystem::path link = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || link.empty()) {
    return fail("executable path: " + (error ? error.message() : std::string("empty")));
  }
  std::filesystem::path resolved = std::filesystem::canonical(link, error);
  if (error) return link;
  return resolved;
}

AssociationPlaces currentAssociationPlaces() {
  AssociationPlaces places;
  if (auto home = dataHome()) places.dataHome = *home;
  places.executable = runningExecutable();
  return places;
}

AssociationFiles associationFilesIn(const std::filesystem::path& dataHome) {
  return AssociationFiles{
      dataHome / "mime" / "packages" / "tovrelkit.xml",
      dataHome / "applications" / kDesktopFileId,
      dataHome / "applications" / "mimeapps.list",
  };
}

std::string mimePackageText() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  text += "  <mime-type type=\"" + std::string(kDocumentMimeType) + "\">\n";
  text += "    <comment>" + std::string(kDocumentTypeName) + "</comment>\n";
  text += "    <sub-class-of type=\"text/markdown\"/>\n";
  text += "    <icon name=\"" + std::string(kIconName) + "\"/>\n";
  text += "    <glob pattern=\"*.tovrel\"/>\n";
  text += "  </mime-type>\n";
  text += "</mime-info>\n";
  return text;
}

FileAssociation readAssociationStatus(const AssociationPlaces& places) {
  std::lock_guard lock(associationMutex());
  FileAssociation status;
  if (!places.executable || places.dataHome.empty()) return status;
  AssociationFiles files = associationFilesIn(places.dataHome);
  Result<std::string> list = files::readWholeFile(files.mimeAppsList);
  if (!list || defaultApplication(*list, kDocumentMimeType) != kDesktopFileId) return status;
  Result<std::string> entry = files::readWholeFile(files.desktopEntry);
  if (!entry) return status;
  std::string exec = desktopEntryExec(*entry);
  if (exec.empty()) return status;
  status.registered = text::equalFold(exec, execFor(places.executable->string()));
  status.other = !status.registered;
  return status;
}

Result<void> registerAssociation(const AssociationPlaces& places) {
  std::lock_guard lock(associationMutex());
  if (!places.executable) return fail(places.executable.error());
  if (places.dataHome.empty()) return fail("no data directory: neither XDG_DATA_HOME nor HOME is set");
  AssociationFiles files = associationFilesIn(places.dataHome);
  if (Result<void> written = writeFile(files.mimePackage, mimePackageText()); !written) return written;
  std::string entry = desktopEntryText(places.executable->string(), kDocumentMimeType, kIconName);
  if (Result<void> written = writeFile(files.desktopEntry, entry); !written) return written;
  Result<std::string> list = readIfPresent(files.mimeAppsList);
  if (!list) return fail(list.error());
  std::string updated = withDefaultApplication(*list, kDocumentMimeType, kDesktopFileId);
  if (Result<void> written = writeFile(files.mimeAppsList, updated); !written) return written;
  refreshDatabases(places.dataHome);
  return {};
}

Result<void> removeAssociation(const AssociationPlaces& places) {
  std::lock_guard lock(associationMutex());
  if (places.dataHome.empty()) return {};
  AssociationFiles files = associationFilesIn(places.dataHome);
  std::string failures;
  for (const std::filesystem::path& path : {files.desktopEntry, files.mimePackage}) {
    if (isMissing(path)) continue;
    if (Result<void> removed = files::removeFile(path); !removed) {
      if (!failures.empty()) failures += '\n';
      failures += removed.error();
    }
  }
  // Only our own default is taken out; failing to do so leaves a default that names an
  // entry that no longer exists, which the desktop skips.
  if (Result<std::string> list = files::readWholeFile(files.mimeAppsList)) {
    std::string updated = withoutDefaultApplication(*list, kDocumentMimeType, kDesktopFileId);
    if (updated != *list) (void)files::replaceFile(files.mimeAppsList, updated, kFileMode);
  }
  refreshDatabases(places.dataHome);
  if (!failures.empty()) return fail(failures);
  return {};
}

}  // namespace tovrel::app
