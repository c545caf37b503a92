#include "core/gocell/output.h"

#include <utility>

namespace tovrel::gocell {

namespace {

bool isSingleLog(const Entry& entry) { return entry.level == "log" && entry.args.size() == 1; }

// The text of a value's "v", or empty when it has none or it is not text.
std::string textOfValue(const nlohmann::json& value) {
  if (!value.is_object()) return {};
  auto found = value.find("v");
  if (found == value.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

// The printed text an entry carries, or nullptr when it is not printed text.
const std::string* printedText(const Entry& entry) {
  if (!isSingleLog(entry) || !entry.args[0].is_object()) return nullptr;
  auto found = entry.args[0].find("v");
  if (found == entry.args[0].end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

// The longest prefix of text not longer than size bytes that does not split a UTF-8 sequence.
std::string utf8Prefix(const std::string& text, size_t size) {
  if (size >= text.size()) return text;
  while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  return text.substr(0, size);
}

}  // namespace

Entry printedEntry(std::string text) {
  return Entry{"log", {nlohmann::json{{"t", "prim"}, {"v", std::move(text)}, {"kind", "string"}}}};
}

void LogCollector::add(Entry entry, size_t encodedBytes) {
  if (cut_) return;
  const std::string* text = printedText(entry);
  size_t size = text ? text->size() : encodedBytes;
  if (used_ + size <= maxBytes_) {
    used_ += size;
    append(std::move(entry));
    return;
  }
  if (text) {
    std::string kept = utf8Prefix(*text, maxBytes_ - used_);
    if (!kept.empty()) append(printedEntry(std::move(kept)));
  }
  used_ = maxBytes_;
  addNotice();
}

void LogCollector::addNotice() {
  cut_ = true;
  // The notice stands on a line of its own.
  std::string notice = kOutputCutNotice;
  if (!logs_.empty()) {
    const std::string* last = printedText(logs_.back());
    if (last && !last->empty() && last->back() != '\n') notice.insert(0, "\n");
  }
  append(printedEntry(notice + "\n"));
}

void LogCollector::append(Entry entry) {
  if (!logs_.empty() && isSingleLog(logs_.back()) && isSingleLog(entry)) {
    // Appended in place: a cell may print many small pieces.
    nlohmann::json& last = logs_.back().args[0];
    if (!last.is_object()) last = nlohmann::json::object();
    auto text = last.find("v");
    if (text == last.end() || !text->is_string()) {
      last["v"] = std::string();
      text = last.find("v");
    }
    text->get_ref<std::string&>() += textOfValue(entry.args[0]);
    return;
  }
  logs_.push_back(std::move(entry));
}

std::vector<Entry> LogCollector::finish() && {
  for (auto& entry : logs_) {
    if (!isSingleLog(entry) || !entry.args[0].is_object()) continue;
    auto found = entry.args[0].find("v");
    if (found == entry.args[0].end() || !found->is_string()) continue;
    auto& text = found->get_ref<std::string&>();
    if (!text.empty() && text.back() == '\n') text.pop_back();
  }
  return std::move(logs_);
}

}  // namespace tovrel::gocell
