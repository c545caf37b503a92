// Front matter detection and rewriting of its `libs` block (setLibs). Reading the block
// as YAML (Libs) is in libs_yaml.cc.
#include "core/document/front_matter.h"

#include <vector>

#include "core/document/document.h"
#include "core/document/lines.h"

namespace tovrel::document {
namespace {

constexpr std::string_view kLibsKey = "libs:";

bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isNameRest(char c) { return isNameStart(c) || c == '.' || c == '-' || c == '/'; }

bool isBareWord(std::string_view text) {
  if (text.empty() || !isNameStart(text.front())) return false;
  for (const char c : text.substr(1)) {
    if (!isNameRest(c)) return false;
  }
  return true;
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (const char c : text) {
    if (c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// The lines of the `libs` block for `libs`, without line ends; none for an empty map.
std::vector<std::string> libsBlockLines(const std::map<std::string, std::string>& libs) {
  std::vector<std::string> lines;
  if (libs.empty()) return lines;
  lines.reserve(libs.size() + 1);
  lines.emplace_back(kLibsKey);
  // std::map orders its keys by byte value, the order the block is written in.
  for (const auto& [name, version] : libs) {
    lines.push_back("  " + formatLibName(name) + ": " + formatLibVersion(version));
  }
  return lines;
}

void appendLines(std::string& out, const std::vector<std::string>& lines, std::string_view newline) {
  for (const std::string& line : lines) {
    out.append(line);
    out.append(newline);
  }
}

// Lines that belong to the `libs` value: empty ones and indented ones.
bool continuesBlock(std::string_view line) {
  return lineContent(line).empty() || line.front() == ' ' || line.front() == '\t';
}

}  // namespace

std::string_view frontMatter(std::string_view text) {
  if (text.empty()) return {};
  const std::string_view first = lineAt(text, 0);
  if (lineContent(first) != "---") return {};
  for (std::size_t position = first.size(); position < text.size();) {
    const std::string_view line = lineAt(text, position);
    position += line.size();
    const std::string_view content = lineContent(line);
    if (content == "---" || content == "...") return text.substr(0, position);
  }
  return {};
}

std::string formatLibName(std::string_view name) { return isBareWord(name) ? std::string(name) : quoted(name); }

std::string formatLibVersion(std::string_view version) {
  const bool twoDots = version.find('.') != version.rfind('.');
  return twoDots && isBareWord(version) ? std::string(version) : quoted(version);
}

void setLibs(Document& document, const std::map<std::string, std::string>& libs) {
  const std::vector<std::string> newLines = libsBlockLines(libs);
  const std::string_view newline =
      document.newline.empty() ? std::string_view("\n") : std::string_view(document.newline);

  if (document.frontMatter.empty()) {
    if (newLines.empty()) return;
    std::string block = "---";
    block.append(newline);
    appendLines(block, newLines, newline);
    block.append("---");
    block.append(newline);
    document.frontMatter = std::move(block);
    return;
  }

  std::vector<std::string_view> lines = splitLines(document.frontMatter);
  std::string closingLine;
  if (lines.size() < 2) {
    // Not a block with two delimiter lines (only a caller can build such a front matter):
    // the single line is taken as the opening one and a closing line is added.
    closingLine = "---";
    closingLine.append(newline);
    lines.push_back(closingLine);
  }
  const std::string_view first = lines.front();
  const std::string_view last = lines.back();

  std::string out;
  out.reserve(document.frontMatter.size() + 64 * newLines.size() + 8);
  out.append(first);
  if (out.back() != '\n') out.append(newline);
  bool replaced = false;
  for (std::size_t index = 1; index + 1 < lines.size();) {
    if (!lineContent(lines[index]).starts_with(kLibsKey)) {
      out.append(lines[index]);
      ++index;
      continue;
    }
    // The old block goes; the new one takes the place of the first old one.
    if (!replaced) appendLines(out, newLines, newline);
    replaced = true;
    ++index;
    while (index + 1 < lines.size() && continuesBlock(lines[index])) ++index;
  }
  if (!replaced) appendLines(out, newLines, newline);
  const std::size_t bodyStart = first.size() + (first.back() == '\n' ? 0 : newline.size());
  const std::size_t bodyEnd = out.size();
  out.append(last);

  if (isBlank(std::string_view(out).substr(bodyStart, bodyEnd - bodyStart))) {
    document.frontMatter.clear();
  } else {
    document.frontMatter = std::move(out);
  }
}

}  // namespace tovrel::document
