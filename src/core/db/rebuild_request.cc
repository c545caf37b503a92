/*
 * Parses the front end's JSON rebuild request into a Rebuild, one member at a time. Each member's
 * type is checked before get is called, so a wrongly shaped member returns a Failure naming its
 * path instead of a JSON exception. Missing or null members leave their optionals empty. Steps run
 * in a fixed order and stop at the first failure.
 */
#include "core/db/rebuild_request.h"

#include <string_view>

namespace tovrel::db {
namespace {

Failure badMember(std::string_view member, std::string_view expected) {
  return fail("rebuild request: " + std::string(member) + " must be " + std::string(expected));
}

// The member as text; an absent member and null give nullopt.
// REQUIRES: object.is_object().
Result<std::optional<std::string>> optionalText(const nlohmann::json& object, std::string_view member,
                                                std::string_view path) {
  auto it = object.find(member);
  // A null member counts as absent. So {"primaryKey": null} keeps the key, while {"primaryKey":
  // ""} gives the empty text that removes it.
  if (it == object.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return badMember(path, "text");
  return std::optional<std::string>{it->get<std::string>()};
}

using TypeMap = std::map<std::string, std::string>;

Result<std::optional<TypeMap>> readTypes(const nlohmann::json& object) {
  auto it = object.find("types");
  if (it == object.end() || it->is_null()) return std::optional<TypeMap>{};
  if (!it->is_object()) return badMember("types", "an object of column names to type texts");
  TypeMap types;
  for (const auto& [column, type] : it->items()) {
    // The message names the column, for example "rebuild request: types.age must be text".
    if (!type.is_string()) return badMember("types." + column, "text");
    types[column] = type.get<std::string>();
  }
  return std::optional<TypeMap>{std::move(types)};
}

Result<std::optional<ForeignKeyChange>> readForeignKey(const nlohmann::json& object) {
  auto it = object.find("foreignKey");
  if (it == object.end() || it->is_null()) return std::optional<ForeignKeyChange>{};
  if (!it->is_object()) return badMember("foreignKey", "an object");
  ForeignKeyChange change;
  // Each of column, table and to takes its text, or "" when missing or null. A foreignKey object
  // without "table" therefore gets an empty table.
  for (auto [member, target] :
       {std::pair{"column", &change.column}, std::pair{"table", &change.table}, std::pair{"to", &change.to}}) {
    auto text = optionalText(*it, member, "foreignKey." + std::string(member));
    if (!text) return fail(text.error());
    *target = text->value_or("");
  }
  return std::optional<ForeignKeyChange>{std::move(change)};
}

}  // namespace

Result<Rebuild> rebuildFromJson(const nlohmann::json& json) {
  // A null request yields a Rebuild with every member absent, which keeps the table as it is.
  if (json.is_null()) return Rebuild{};
  if (!json.is_object()) return badMember("the rebuild request", "an object");
  Rebuild request;
  auto primaryKey = optionalText(json, "primaryKey", "primaryKey");
  if (!primaryKey) return fail(primaryKey.error());
  // Checked in order primaryKey, types, foreignKey. With two bad members, only the first one's
  // error is returned.
  request.primaryKey = std::move(primaryKey).value();
  auto types = readTypes(json);
  if (!types) return fail(types.error());
  request.types = std::move(types).value();
  auto foreignKey = readForeignKey(json);
  if (!foreignKey) return fail(foreignKey.error());
  request.foreignKey = std::move(foreignKey).value();
  return request;
}

}  // namespace tovrel::db
