#include "app/desktop/key_file.h"

#include <cstddef>

namespace tovrel::app {

namespace {

enum class LineKind { Other, Group, Key };

// One line of the file as it stands, with what it means.
struct Line {
  std::string_view text;    // the whole line, line ending included
  std::string_view body;    // the line without its ending
  std::string_view ending;  // "\n", "\r\n" or "" (the last line without one)
  LineKind kind = LineKind::Other;
  std::string_view name;   // the group of a header, the key of a key line
  std::string_view value;  // the raw value of a key line
  std::string_view group;  // the group a key line belongs to ("" before the first header)
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<Line> parseLines(std::string_view text) {
  std::vector<Line> lines;
  std::string_view group;
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    Line line;
    line.text = text.substr(start, end - start);
    std::string_view body = line.text;
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
    line.body = body;
    line.ending = line.text.substr(body.size());
    std::string_view content = trimBlanks(body);
    if (content.size() >= 2 && content.front() == '[' && content.back() == ']') {
      line.kind = LineKind::Group;
      line.name = content.substr(1, content.size() - 2);
      group = line.name;
    } else if (!content.empty() && content.front() != '#') {
      size_t equals = content.find('=');
      if (equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = trimBlanks(content.substr(0, equals));
        std::string_view value = content.substr(equals + 1);
        while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
        line.value = value;
        line.group = group;
      }
    }
    lines.push_back(line);
    start = end;
  }
  return lines;
}

bool sets(const Line& line, std::string_view group, std::string_view key) {
  return line.kind == LineKind::Key && line.group == group && line.name == key;
}

std::string keyLine(std::string_view key, std::string_view rawValue, std::string_view ending) {
  std::string line(key);
  line += '=';
  line += rawValue;
  line += ending;
  return line;
}

}  // namespace

std::optional<std::string> keyFileRawValue(std::string_view text, std::string_view group, std::string_view key) {
  std::optional<std::string> value;
  for (const Line& line : parseLines(text)) {
    if (sets(line, group, key)) value = std::string(line.value);
  }
  return value;
}

std::string setKeyFileValue(std::string_view text, std::string_view group, std::string_view key,
                            std::string_view rawValue) {
  std::vector<Line> lines = parseLines(text);
  // Where the new line goes when the key is not set yet: after the last key line of the
  // first group of that name, or after its header when it has no keys.
  std::optional<size_t> insertAfter;
  bool keyFound = false;
  bool inFirstGroup = false;
  bool firstGroupSeen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.kind == LineKind::Group) {
      inFirstGroup = !firstGroupSeen && line.name == group;
      if (inFirstGroup) {
        firstGroupSeen = true;
        insertAfter = i;
      }
    } else if (line.kind == LineKind::Key && inFirstGroup) {
      insertAfter = i;
    }
    if (sets(line, group, key)) keyFound = true;
  }

  std::string out;
  out.reserve(text.size() + key.size() + rawValue.size() + group.size() + 8);
  if (keyFound) {
    bool written = false;
    for (const Line& line : lines) {
      if (!sets(line, group, key)) {
        out += line.text;
      } else if (!written) {
        // The last line of the file may lack an ending; the rewritten one keeps that.
        out += keyLine(key, rawValue, line.ending);
        written = true;
      }
    }
    return out;
  }
  if (insertAfter) {
    for (size_t i = 0; i < lines.size(); ++i) {
      out += lines[i].text;
      if (i != *insertAfter) continue;
      std::string_view ending = lines[i].ending;
      if (ending.empty()) {
        ending = "\n";
        out += ending;
      }
      out += keyLine(key, rawValue, ending);
    }
    return out;
  }
  out = text;
  if (!out.empty()) {
    if (out.back() != '\n') out += '\n';
    // A blank line sets the new group apart, unless the file already ends with one.
    if (!trimBlanks(lines.back().body).empty()) out += '\n';
  }
  out += '[';
  out += group;
  out += "]\n";
  out += keyLine(key, rawValue, "\n");
  return out;
}

std::string removeKeyFileKey(std::string_view text, std::string_view group, std::string_view key) {
  std::string out;
  out.reserve(text.size());
  for (const Line& line : parseLines(text)) {
    if (!sets(line, group, key)) out += line.text;
  }
  return out;
}

std::string escapeKeyFileString(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 8);
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out += c;
    }
  }
  return out;
}

std::string unescapeKeyFileString(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      out += raw[i];
      continue;
    }
    char next = raw[i + 1];
    switch (next) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 's': out += ' '; break;
      case ';': out += ';'; break;
      default: out += '\\'; out += next;
    }
    ++i;
  }
  return out;
}

std::vector<std::string> splitKeyFileList(std::string_view raw) {
  std::vector<std::string> elements;
  std::string current;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      current += raw[i];
      current += raw[++i];
    } else if (raw[i] == ';') {
      elements.push_back(std::move(current));
      current.clear();
    } else {
      current += raw[i];
    }
  }
  if (!current.empty()) elements.push_back(std::move(current));
  return elements;
}

}  // namespace tovrel::app
