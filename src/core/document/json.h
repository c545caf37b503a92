// JSON form of the document records, as the front end sends and receives them:
//   Document {"frontMatter", "cells", "newline"}
//   Cell     {"kind", "lang", "info", "body", "raw", "dirty"} ("lang" and "info" left out
//            when empty)
//   Embedded {"key", "sha", "body"}
//
// Decoding never throws through the *FromJson functions: a wrong shape is an error text
// naming the field. Keys that are missing (or null) take their empty value, except a
// cell's "kind", which must be "text" or "code".
#pragma once

#include <nlohmann/json.hpp>

#include "core/document/document.h"
#include "core/result.h"

namespace tovrel::document {

void to_json(nlohmann::json& out, const Cell& cell);
void to_json(nlohmann::json& out, const Document& document);
void to_json(nlohmann::json& out, const Embedded& embedded);

Result<Document> documentFromJson(const nlohmann::json& value);
Result<Cell> cellFromJson(const nlohmann::json& value);
Result<Embedded> embeddedFromJson(const nlohmann::json& value);

// Hooks for nlohmann's get<T>(). They throw nlohmann::json::type_error with the texts of
// the *FromJson functions, so they belong inside a try block of the same module; code that
// must not throw calls the *FromJson functions.
void from_json(const nlohmann::json& value, Cell& cell);
void from_json(const nlohmann::json& value, Document& document);
void from_json(const nlohmann::json& value, Embedded& embedded);

}  // namespace tovrel::document
