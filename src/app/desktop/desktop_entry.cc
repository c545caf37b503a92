/*
 * Produces a desktop entry and its Exec value, and reads the Exec value back out of an entry's
 * text. The Exec value is escaped twice, first by quoteExecArgument, then by key-file escaping.
 * desktopEntryExec undoes only the second layer, so its result compares directly with execFor.
 */
#include "app/desktop/desktop_entry.h"

#include <optional>

#include "app/desktop/key_file.h"

namespace tovrel::app {

// Example: /opt/a$b%c becomes "/opt/a\$b%%c", quotes included.
std::string quoteExecArgument(std::string_view argument) {
  std::string out = "\"";
  for (char c : argument) {
    switch (c) {
      case '"':
      case '`':
      case '$':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '%': out += "%%"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

std::string execFor(std::string_view executable) { return quoteExecArgument(executable) + " %f"; }

std::string desktopEntryText(std::string_view executable, std::string_view mimeType, std::string_view iconName) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=TovrelKit\n";
  text += "Exec=" + escapeKeyFileString(execFor(executable)) + "\n";
  text += "Icon=" + escapeKeyFileString(iconName) + "\n";
  text += "MimeType=" + escapeKeyFileString(mimeType) + ";\n";
  text += "Terminal=false\n";
  text += "Categories=Development;Education;\n";
  return text;
}

std::string desktopEntryExec(std::string_view entryText) {
  std::optional<std::string> raw = keyFileRawValue(entryText, kDesktopEntryGroup, "Exec");
  if (!raw) return {};
  return unescapeKeyFileString(*raw);
}

}  // namespace tovrel::app
