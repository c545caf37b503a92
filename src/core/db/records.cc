/*
 * Converts the engine's records to the JSON the front end reads, and turns values sent back into
 * display values. Text fields pass through jsonSafeText before they are stored. Optional members
 * are written only when set: object, name, columns, rows, truncated, lastInsertId and params.
 */
#include "core/db/records.h"

#include <limits>

#include "core/db/unicode.h"

namespace tovrel::db {

void to_json(nlohmann::json& out, const Value& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          out = jsonSafeText(v);
        } else if constexpr (std::is_same_v<T, Blob>) {
          // Written as {"blob": N}, which valueFromJson reads back as a Blob.
          out = nlohmann::json{{"blob", v.bytes}};
        } else {
          // The remaining alternatives (nullptr, int64_t, double, bool) become JSON null, a number
          // or a boolean.
          out = v;
        }
      },
      value);
}

void to_json(nlohmann::json& out, const StatementResult& result) {
  out = nlohmann::json::object();
  out["statement"] = jsonSafeText(result.statement);
  out["offset"] = result.offset;
  out["verb"] = jsonSafeText(result.verb);
  if (!result.object.empty()) out["object"] = jsonSafeText(result.object);
  if (!result.name.empty()) out["name"] = jsonSafeText(result.name);
  out["hasRows"] = result.hasRows;
  if (!result.columns.empty()) {
    nlohmann::json columns = nlohmann::json::array();
    for (const auto& column : result.columns) columns.push_back(jsonSafeText(column));
    out["columns"] = std::move(columns);
  }
  if (!result.rows.empty()) out["rows"] = result.rows;
  if (result.truncated) out["truncated"] = true;
  out["changes"] = result.changes;
  // A lastInsertId of 0 is left out, not written as 0.
  if (result.lastInsertId != 0) out["lastInsertId"] = result.lastInsertId;
  out["millis"] = result.millis;
}

void to_json(nlohmann::json& out, const Error& error) {
  out = nlohmann::json::object();
  out["code"] = jsonSafeText(error.code);
  out["message"] = jsonSafeText(error.message);
  // Params are left out when null or an empty object.
  if (!error.params.is_null() && !error.params.empty()) out["params"] = error.params;
  out["statement"] = jsonSafeText(error.statement);
  out["offset"] = error.offset;
  out["length"] = error.length;
}

Value valueFromJson(const nlohmann::json& json) {
  switch (json.type()) {
    case nlohmann::json::value_t::null: return nullptr;
    case nlohmann::json::value_t::boolean: return json.get<bool>();
    case nlohmann::json::value_t::number_integer: return json.get<int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
      const auto value = json.get<uint64_t>();
      // Values up to INT64_MAX stay integers. Anything larger, such as 2^63, becomes a double and
      // may lose its lowest digits.
      if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return static_cast<int64_t>(value);
      }
      return static_cast<double>(value);
    }
    case nlohmann::json::value_t::number_float: return json.get<double>();
    case nlohmann::json::value_t::string: return json.get<std::string>();
    case nlohmann::json::value_t::object:
      // Only an object whose single member is an integer "blob" becomes a Blob. {"blob": 3, "x":
      // 1} falls through and becomes its JSON text.
      if (json.size() == 1 && json.contains("blob") && json["blob"].is_number_integer()) {
        return Blob{json["blob"].get<int64_t>()};
      }
      // The replace handler puts U+FFFD in place of invalid UTF-8, where dump would otherwise
      // throw.
      return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    default:  // arrays, binary: their JSON text
      return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

}  // namespace tovrel::db
