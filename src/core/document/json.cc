/*
 * Converts Cell, Document and Embedded to and from nlohmann::json. Encoding uses to_json
 * overloads, and nlohmann calls the Cell overload for each element of the cells array. Decoding
 * goes through FieldReader, which wraps one object, reads typed fields into caller outputs and
 * ignores every read after its first error. The *FromJson functions return that error as a Result,
 * and the from_json hooks rethrow it as a type_error so that get<T>() works.
 */
#include "core/document/json.h"

#include <optional>
#include <utility>

namespace tovrel::document {
namespace {

using Json = nlohmann::json;

// Reads the fields of one JSON object, keeping the first error. `path` names the object
// in error texts ("cells[3]").
class FieldReader {
 public:
  FieldReader(const Json& object, std::string path) : object_(object), path_(std::move(path)) {
    // With the error set this early, every later find returns nullptr and all reads become no-ops.
    // The text reads, for example, "invalid cells[3] must be an object".
    if (!object_.is_object()) error_ = describe("") + " must be an object";
  }

  bool ok() const { return !error_.has_value(); }
  // Only valid once ok() is false.
  const std::string& error() const { return *error_; }

  void readString(const char* key, std::string& out) {
    const Json* value = find(key);
    if (value == nullptr) return;
    if (!value->is_string()) {
      fail(key, "must be a string");
      return;
    }
    out = value->get_ref<const std::string&>();
  }

  void readBool(const char* key, bool& out) {
    const Json* value = find(key);
    if (value == nullptr) return;
    if (!value->is_boolean()) {
      fail(key, "must be a boolean");
      return;
    }
    out = value->get<bool>();
  }

  // The array under `key`, or nullptr when it is absent or the shape is wrong.
  const Json* array(const char* key) {
    const Json* value = find(key);
    if (value == nullptr) return nullptr;
    if (!value->is_array()) {
      fail(key, "must be an array");
      return nullptr;
    }
    return value;
  }

  void fail(const char* key, std::string_view what) {
    // Only the first failure is kept. fail("kind", ...) under path "cell" yields "invalid
    // cell.kind must be ...".
    if (!error_) error_ = describe(key) + " " + std::string(what);
  }

 private:
  // The field present under `key` and not null; nullptr otherwise or after an error.
  const Json* find(const char* key) const {
    // Once an error exists, no further fields are read, so outputs keep their current values.
    if (error_) return nullptr;
    const auto found = object_.find(key);
    // A null field counts as absent, so its output keeps its default.
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
  }

  std::string describe(std::string_view key) const {
    std::string text = "invalid " + path_;
    if (!key.empty()) text.append(".").append(key);
    return text;
  }

  // A reference: the reader must not outlive the Json it was built on. Each reader here is local
  // to a function that holds that Json.
  const Json& object_;
  std::string path_;
  std::optional<std::string> error_;
};

Result<Cell> decodeCell(const Json& object, std::string path) {
  FieldReader reader(object, std::move(path));
  Cell cell;
  std::string kind;
  reader.readString("kind", kind);
  // A missing kind leaves the string empty, which falls through to the failure below, so kind is
  // the one required field.
  if (reader.ok()) {
    if (kind == "text") {
      cell.kind = Kind::kText;
    } else if (kind == "code") {
      cell.kind = Kind::kCode;
    } else {
      reader.fail("kind", "must be \"text\" or \"code\"");
    }
  }
  reader.readString("lang", cell.lang);
  reader.readString("info", cell.info);
  reader.readString("body", cell.body);
  std::string raw;
  reader.readString("raw", raw);
  // An absent raw passes the empty string to setRaw.
  cell.setRaw(std::move(raw));
  reader.readBool("dirty", cell.dirty);
  // All reads are attempted first. After a failure they are skipped, so the error returned is the
  // earliest one.
  if (!reader.ok()) return fail(reader.error());
  return cell;
}

template <class T>
T valueOrThrow(Result<T> result, const Json& value) {
  // Id 302 is nlohmann's type-error code; the decoding text becomes its message, with the
  // offending value as context.
  if (!result.ok()) throw Json::type_error::create(302, result.error(), &value);
  return std::move(result).value();
}

}  // namespace

void to_json(Json& out, const Cell& cell) {
  out = Json::object();
  out["kind"] = kindName(cell.kind);
  // Empty lang and info are left out. Decoding restores them as empty, so the round trip keeps the
  // cell unchanged.
  if (!cell.lang.empty()) out["lang"] = cell.lang;
  if (!cell.info.empty()) out["info"] = cell.info;
  out["body"] = cell.body;
  out["raw"] = cell.raw();
  out["dirty"] = cell.dirty;
}

void to_json(Json& out, const Document& document) {
  out = Json::object();
  out["frontMatter"] = document.frontMatter;
  out["cells"] = document.cells;
  out["newline"] = document.newline;
}

void to_json(Json& out, const Embedded& embedded) {
  out = {{"key", embedded.key}, {"sha", embedded.sha}, {"body", embedded.body}};
}

Result<Document> documentFromJson(const Json& value) {
  FieldReader reader(value, "document");
  Document document;
  reader.readString("frontMatter", document.frontMatter);
  // A missing newline keeps the default "\n".
  std::string newline;
  reader.readString("newline", newline);
  // Only "\r\n" is stored. An absent value, an empty one or "\n" leaves the document's own
  // default, and any other string, such as "\r", fails.
  if (newline == "\r\n") {
    document.newline = std::move(newline);
  } else if (reader.ok() && !newline.empty() && newline != "\n") {
    reader.fail("newline", "must be \"\\n\" or \"\\r\\n\"");
  }
  // A null result, when cells is absent or an error has already been recorded, leaves cells empty
  // and defers to the check below.
  if (const Json* cells = reader.array("cells")) {
    document.cells.reserve(cells->size());
    for (std::size_t index = 0; index < cells->size(); ++index) {
      // The index goes into the path, so errors read like "invalid cells[3].body must be a
      // string".
      Result<Cell> cell = decodeCell((*cells)[index], "cells[" + std::to_string(index) + "]");
      // The first bad cell ends decoding with that cell's error; later cells are not examined.
      if (!cell.ok()) return fail(cell.error());
      document.cells.push_back(std::move(cell).value());
    }
  }
  if (!reader.ok()) return fail(reader.error());
  return document;
}

Result<Cell> cellFromJson(const Json& value) { return decodeCell(value, "cell"); }

Result<Embedded> embeddedFromJson(const Json& value) {
  FieldReader reader(value, "embedded library");
  Embedded embedded;
  reader.readString("key", embedded.key);
  reader.readString("sha", embedded.sha);
  reader.readString("body", embedded.body);
  if (!reader.ok()) return fail(reader.error());
  return embedded;
}

void from_json(const Json& value, Cell& cell) { cell = valueOrThrow(cellFromJson(value), value); }

void from_json(const Json& value, Document& document) { document = valueOrThrow(documentFromJson(value), value); }

void from_json(const Json& value, Embedded& embedded) { embedded = valueOrThrow(embeddedFromJson(value), value); }

}  // namespace tovrel::document
