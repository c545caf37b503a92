/*
 * Serializes Value, StatementResult and Error records straight into a std::string, without
 * building a json tree. Each record writer appends keys in sorted order and skips the optional
 * ones that are empty, zero or false. Values go through shared helpers for strings, integers and
 * doubles. Strings are copied in runs of plain bytes; escapes and U+FFFD replacements are spliced
 * in between runs. The std::string wrappers at the end allocate a fresh buffer and call the
 * matching appendJson.
 */
#include "core/db/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/db/unicode.h"

namespace tovrel::db {
namespace {

// 0: the byte goes out as it is; 1: an escape; 2: the lead of a multi-byte sequence (or an
// invalid byte) that needs a UTF-8 check.
constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> table{};
  // Quote and backslash are set after the ranges, so every other byte from 0x20 to 0x7F stays
  // class 0 and is copied as part of a run.
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = 1;
  for (int c = 0x80; c < 0x100; ++c) table[static_cast<std::size_t>(c)] = 2;
  table['"'] = 1;
  table['\\'] = 1;
  return table;
}();

void appendEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      out += "\\u00";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
  }
}

// A JSON string in one pass; each byte that does not belong to a well-formed UTF-8
// sequence becomes U+FFFD, as records.cc's to_json does.
void appendString(std::string& out, std::string_view text) {
  out.push_back('"');
  const char* const data = text.data();
  // runStart marks the first byte not yet copied to out; plain bytes only advance at, so a run is
  // appended in one call when something must be inserted or the text ends.
  std::size_t runStart = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(data[at]);
    const unsigned char byteClass = kByteClass[byte];
    if (byteClass == 0) {
      ++at;
      continue;
    }
    if (byteClass == 2) {
      std::size_t length;
      // A non-negative result means a well-formed sequence of length bytes, which stays inside the
      // pending run.
      if (decodeUtf8At(text, at, &length) >= 0) {
        at += length;
        continue;
      }
      // Only the lead byte is replaced and skipped; the next byte is examined again on its own, so
      // "\x80A" gives U+FFFD followed by "A".
      out.append(data + runStart, at - runStart);
      out += "\xEF\xBF\xBD";
    } else {
      out.append(data + runStart, at - runStart);
      appendEscape(out, byte);
    }
    // Shared by the escape and replacement paths: the handled byte is consumed, and the next run
    // starts after it.
    ++at;
    runStart = at;
  }
  out.append(data + runStart, text.size() - runStart);
  out.push_back('"');
}

void appendInteger(std::string& out, int64_t value) {
  // 24 bytes fit any int64_t in decimal, the longest being -9223372036854775808 at 20 characters.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

// The number form of nlohmann's serializer: its own shortest round-trip digits, "null" for
// values JSON cannot hold.
void appendDouble(std::string& out, double value) {
  // Infinity and NaN have no JSON form; they become null.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::array<char, 64> buffer;
  char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), end);
}

void appendKey(std::string& out, std::string_view key, bool& first) {
  if (!first) out.push_back(',');
  first = false;
  out.push_back('"');
  out.append(key);
  out += "\":";
}

}  // namespace

void appendJson(std::string& out, const Value& value) {
  // Dispatches on the variant index, so cases 0 to 4 must follow Value's alternatives in order. A
  // mismatch makes std::get throw bad_variant_access.
  switch (value.index()) {
    case 0: out += "null"; break;
    case 1: appendInteger(out, std::get<int64_t>(value)); break;
    case 2: appendDouble(out, std::get<double>(value)); break;
    case 3: appendString(out, std::get<std::string>(value)); break;
    case 4:
      // A blob is written as an object holding only its byte count, e.g. {"blob":12}, never its
      // contents.
      out += "{\"blob\":";
      appendInteger(out, std::get<Blob>(value).bytes);
      out.push_back('}');
      break;
    default: out += std::get<bool>(value) ? "true" : "false"; break;
  }
}

void appendJson(std::string& out, const StatementResult& result) {
  // Keys in sorted order, as nlohmann's default object (a std::map) writes them.
  bool first = true;
  out.push_back('{');
  // The appendKey calls must stay in byte-sorted key order; a new key goes at its sorted place,
  // and optional keys are skipped rather than written empty.
  appendKey(out, "changes", first);
  appendInteger(out, result.changes);
  if (!result.columns.empty()) {
    appendKey(out, "columns", first);
    out.push_back('[');
    for (std::size_t i = 0; i < result.columns.size(); ++i) {
      if (i > 0) out.push_back(',');
      appendString(out, result.columns[i]);
    }
    out.push_back(']');
  }
  appendKey(out, "hasRows", first);
  out += result.hasRows ? "true" : "false";
  // lastInsertId, like columns, name, object, rows and truncated, is left out when it holds its
  // default value.
  if (result.lastInsertId != 0) {
    appendKey(out, "lastInsertId", first);
    appendInteger(out, result.lastInsertId);
  }
  appendKey(out, "millis", first);
  appendDouble(out, result.millis);
  if (!result.name.empty()) {
    appendKey(out, "name", first);
    appendString(out, result.name);
  }
  if (!result.object.empty()) {
    appendKey(out, "object", first);
    appendString(out, result.object);
  }
  appendKey(out, "offset", first);
  appendInteger(out, result.offset);
  if (!result.rows.empty()) {
    appendKey(out, "rows", first);
    out.push_back('[');
    for (std::size_t r = 0; r < result.rows.size(); ++r) {
      if (r > 0) out.push_back(',');
      out.push_back('[');
      const Row& row = result.rows[r];
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0) out.push_back(',');
        appendJson(out, row[c]);
      }
      out.push_back(']');
    }
    out.push_back(']');
  }
  appendKey(out, "statement", first);
  appendString(out, result.statement);
  if (result.truncated) {
    appendKey(out, "truncated", first);
    out += "true";
  }
  appendKey(out, "verb", first);
  appendString(out, result.verb);
  out.push_back('}');
}

void appendJson(std::string& out, const Error& error) {
  bool first = true;
  out.push_back('{');
  appendKey(out, "code", first);
  appendString(out, error.code);
  appendKey(out, "length", first);
  appendInteger(out, error.length);
  appendKey(out, "message", first);
  appendString(out, error.message);
  appendKey(out, "offset", first);
  appendInteger(out, error.offset);
  if (!error.params.is_null() && !error.params.empty()) {
    appendKey(out, "params", first);
    // params goes through nlohmann's own dump, compact with no indent and non-ASCII kept as is,
    // and invalid UTF-8 replaced, as appendString does.
    out += error.params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  appendKey(out, "statement", first);
  appendString(out, error.statement);
  out.push_back('}');
}

std::string resultJson(const StatementResult& result) {
  std::string out;
  appendJson(out, result);
  return out;
}

std::string resultsJson(const std::vector<StatementResult>& results) {
  std::string out;
  std::size_t estimate = 2;
  // Only a reservation guess: 128 bytes per result plus 16 per cell, counting one extra column per
  // row. For example, 10 rows of 3 columns reserve 2 + 128 + 10·16·4 = 770 bytes; longer output
  // just grows the string.
  for (const StatementResult& result : results) estimate += 128 + result.rows.size() * 16 * (result.columns.size() + 1);
  out.reserve(estimate);
  out.push_back('[');
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendJson(out, results[i]);
  }
  out.push_back(']');
  return out;
}

std::string errorJson(const Error& error) {
  std::string out;
  appendJson(out, error);
  return out;
}

}  // namespace tovrel::db
