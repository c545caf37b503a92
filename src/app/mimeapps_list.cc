/*
 * Reads and edits the default-applications group of a mimeapps list text, where each MIME type key
 * holds a semicolon-separated list of escaped desktop ids. Every function returns new text built
 * by the key file helpers.
 */
#include "app/mimeapps_list.h"

#include <optional>
#include <vector>

#include "app/key_file.h"

namespace tovrel::app {

std::string DefaultApplication(std::string_view listText, std::string_view mimeType) {
  std::optional<std::string> raw = KeyFileRawValue(listText, kDefaultApplicationsGroup, mimeType);
  if (!raw) return {};
  std::vector<std::string> ids = SplitKeyFileList(*raw);
  if (ids.empty()) return {};
  // The first id in the list is the default; unescaping it lets it be compared with plain desktop
  // ids.
  return UnescapeKeyFileString(ids.front());
}

std::string WithDefaultApplication(std::string_view listText, std::string_view mimeType,
                                   std::string_view desktopId) {
  // Replaces the whole list with this id alone, followed by ';'.
  return SetKeyFileValue(listText, kDefaultApplicationsGroup, mimeType,
                         EscapeKeyFileString(desktopId) + ";");
}

std::string WithoutDefaultApplication(std::string_view listText, std::string_view mimeType,
                                      std::string_view desktopId) {
  // This acts only when desktopId is the current default; an empty id or any other default leaves
  // the text unchanged.
  if (desktopId.empty() || DefaultApplication(listText, mimeType) != desktopId) {
    return std::string(listText);
  }
  std::optional<std::string> raw = KeyFileRawValue(listText, kDefaultApplicationsGroup, mimeType);
  std::string rest;
  for (const std::string& id : SplitKeyFileList(raw.value_or(""))) {
    if (UnescapeKeyFileString(id) == desktopId) continue;
    rest += id;
    rest += ';';
  }
  // With "a.desktop;" and desktopId a.desktop, no id is left, so the key is removed rather than
  // set to an empty value.
  if (rest.empty()) return RemoveKeyFileKey(listText, kDefaultApplicationsGroup, mimeType);
  return SetKeyFileValue(listText, kDefaultApplicationsGroup, mimeType, rest);
}

}  // namespace tovrel::app
