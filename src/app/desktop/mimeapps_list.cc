/*
 * Reads and edits the default application of a MIME type through the key-file helpers. The raw
 * value of the type's key in kDefaultApplicationsGroup is split at unescaped semicolons, and only
 * the first id, unescaped, counts. Writes go back through setKeyFileValue or removeKeyFileKey, so
 * every other line of the text stays byte for byte.
 */
#include "app/desktop/mimeapps_list.h"

#include <optional>
#include <vector>

#include "app/desktop/key_file.h"

namespace tovrel::app {

std::string defaultApplication(std::string_view listText, std::string_view mimeType) {
  std::optional<std::string> raw = keyFileRawValue(listText, kDefaultApplicationsGroup, mimeType);
  if (!raw) return {};
  std::vector<std::string> ids = splitKeyFileList(*raw);
  if (ids.empty()) return {};
  return unescapeKeyFileString(ids.front());
}

std::string withDefaultApplication(std::string_view listText, std::string_view mimeType, std::string_view desktopId) {
  return setKeyFileValue(listText, kDefaultApplicationsGroup, mimeType, escapeKeyFileString(desktopId) + ";");
}

std::string withoutDefaultApplication(std::string_view listText, std::string_view mimeType,
                                      std::string_view desktopId) {
  // An empty id, or an id that is not the current default, returns the text untouched, so this
  // never strips another application's entry.
  if (desktopId.empty() || defaultApplication(listText, mimeType) != desktopId) {
    return std::string(listText);
  }
  std::optional<std::string> raw = keyFileRawValue(listText, kDefaultApplicationsGroup, mimeType);
  std::string rest;
  for (const std::string& id : splitKeyFileList(raw.value_or(""))) {
    // Ids are compared decoded but kept raw in the rebuilt list, so their escapes are written back
    // as they were.
    if (unescapeKeyFileString(id) == desktopId) continue;
    rest += id;
    rest += ';';
  }
  if (rest.empty()) return removeKeyFileKey(listText, kDefaultApplicationsGroup, mimeType);
  return setKeyFileValue(listText, kDefaultApplicationsGroup, mimeType, rest);
}

}  // namespace tovrel::app
