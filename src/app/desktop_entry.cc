/*
 * Builds the text of a desktop entry that opens files with the given executable, and reads back
 * the Exec value of such text. The Exec value is the quoted executable followed by the file field
 * code, passed through EscapeKeyFileString before it is written.
 */
#include "app/desktop_entry.h"

#include <optional>

#include "app/key_file.h"

namespace tovrel::app {

// Backslash-escapes the four characters that keep a meaning inside double quotes and doubles "%"
// so it cannot be read as a field code; a$b becomes "a\$b", quotes included.
std::string QuoteExecArgument(std::string_view argument) {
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

std::string ExecFor(std::string_view executable) { return QuoteExecArgument(executable) + " %f"; }

std::string DesktopEntryText(std::string_view executable, std::string_view mimeType,
                             std::string_view iconName) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=TovrelKit\n";
  text += "Exec=" + EscapeKeyFileString(ExecFor(executable)) + "\n";
  text += "Icon=" + EscapeKeyFileString(iconName) + "\n";
  text += "MimeType=" + EscapeKeyFileString(mimeType) + ";\n";
  text += "Terminal=false\n";
  text += "Categories=Development;Education;\n";
  return text;
}

// Returns the empty string when the entry has no Exec key in kDesktopEntryGroup.
std::string DesktopEntryExec(std::string_view entryText) {
  std::optional<std::string> raw = KeyFileRawValue(entryText, kDesktopEntryGroup, "Exec");
  if (!raw) return {};
  return UnescapeKeyFileString(*raw);
}

}  // namespace tovrel::app
