// The file association of ".tovrel" documents for the current user, the freedesktop way:
// a shared-MIME package declares the document type, a desktop entry names the executable
// as a handler of it, and mimeapps.list makes that entry the default. All three live under
// the user's data home, so no administrator rights are needed.
//
// The three operations are serialised within the process by one lock of this unit, so a
// status never sees another call's files half-done and two edits of mimeapps.list never
// interleave.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tovrel::app {

inline constexpr std::string_view kDocumentMimeType = "application/x-tovrel";
inline constexpr std::string_view kDesktopFileId = "tovrelkit.desktop";
inline constexpr std::string_view kIconName = "tovrelkit";
// The name of the document type shown by file managers.
inline constexpr std::string_view kDocumentTypeName = "TovrelKit-Dokument";

// associationStatus: whether ".tovrel" documents open with this executable.
struct FileAssociation {
  bool supported = true;    // associations can be managed here; always true
  bool registered = false;  // the default handler is our entry and it starts this executable
  bool other = false;       // the default handler is our entry but it starts another executable
  bool operator==(const FileAssociation&) const = default;
};
void to_json(nlohmann::json& out, const FileAssociation& status);

// Where the association is written and which executable it names. Tests fill it by hand;
// the service takes currentAssociationPlaces().
struct AssociationPlaces {
  std::filesystem::path dataHome;  // empty: the user has no data home
  Result<std::filesystem::path> executable = fail("executable path: unknown");
};

// $XDG_DATA_HOME (when absolute) or $HOME/.local/share, and the running executable.
AssociationPlaces currentAssociationPlaces();

// The running executable as the system reports it (/proc/self/exe) with symbolic links
// resolved; the unresolved path when resolving fails; an error when there is no path.
Result<std::filesystem::path> runningExecutable();

// The three files of the association under a data home.
struct AssociationFiles {
  std::filesystem::path mimePackage;   // mime/packages/tovrelkit.xml
  std::filesystem::path desktopEntry;  // applications/tovrelkit.desktop
  std::filesystem::path mimeAppsList;  // applications/mimeapps.list
};
AssociationFiles associationFilesIn(const std::filesystem::path& dataHome);

// The shared-MIME package: "*.tovrel" files are kDocumentMimeType, a kind of Markdown.
std::string mimePackageText();

// registered/other as described at FileAssociation; both false when the default for
// kDocumentMimeType is not our entry, the entry has no Exec, or nothing can be read. An
// executable path that cannot be determined answers {true, false, false}.
FileAssociation readAssociationStatus(const AssociationPlaces& places);

// Writes the MIME package, the desktop entry and the default in mimeapps.list, in that
// order, each through a ".tmp" file (mode 0644, directories 0755); stops at the first
// failure and returns it (files written before stay). Then refreshes the desktop's
// databases.
Result<void> registerAssociation(const AssociationPlaces& places);

// Deletes the desktop entry and the MIME package (a missing file is no error; other
// failures are collected and the steps go on), takes our entry out of the default for
// kDocumentMimeType when it is the default there (another program's default stays; a
// failure here is ignored), refreshes the databases, and returns the collected failures
// joined by "\n".
Result<void> removeAssociation(const AssociationPlaces& places);

}  // namespace tovrel::app
