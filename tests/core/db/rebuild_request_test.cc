/*
 * Checks rebuildFromJson, which turns a JSON request into a Rebuild holding an optional primary
 * key, an optional map of column types and an optional ForeignKeyChange. The first test shows
 * which inputs read as present, absent or empty. The second shows that each wrongly shaped member
 * fails with a message naming its path under a common prefix.
 */
#include "core/db/rebuild_request.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrel::db {
namespace {

TEST(RebuildFromJsonTest, ReadsEveryMemberAndTreatsNullAsAbsent) {
  struct Case {
    std::string json;
    Rebuild expected;
  };
  // A present but empty value differs from an absent one: emptyKey sets primaryKey to "", while
  // Rebuild{} leaves it unset, and emptyTypes likewise differs from no types.
  Rebuild full;
  full.primaryKey = "id";
  full.types = std::map<std::string, std::string>{{"name", "VARCHAR(20)"}, {"age", ""}};
  full.foreignKey = ForeignKeyChange{"customer_id", "customers", "id"};
  Rebuild emptyKey;
  emptyKey.primaryKey = "";
  Rebuild partialForeignKey;
  partialForeignKey.foreignKey = ForeignKeyChange{"customer_id", "", ""};
  Rebuild emptyTypes;
  emptyTypes.types = std::map<std::string, std::string>{};

  // A JSON null, whether the whole request or one member, reads as absent, and an unknown member
  // such as "extra" is ignored. Inside foreignKey, a missing or null field becomes an empty
  // string, as the partial case shows.
  const Case cases[] = {
      {"{}", Rebuild{}},
      {"null", Rebuild{}},
      {R"({"primaryKey": null, "types": null, "foreignKey": null, "extra": [1]})", Rebuild{}},
      {R"json({"primaryKey": "id", "types": {"name": "VARCHAR(20)", "age": ""},
               "foreignKey": {"column": "customer_id", "table": "customers", "to": "id"}})json",
       full},
      {R"({"primaryKey": ""})", emptyKey},
      {R"({"foreignKey": {"column": "customer_id", "to": null}})", partialForeignKey},
      {R"({"types": {}})", emptyTypes},
  };
  for (const Case& c : cases) {
    auto request = rebuildFromJson(nlohmann::json::parse(c.json));
    ASSERT_TRUE(request.ok()) << c.json << ": " << request.error();
    EXPECT_EQ(*request, c.expected) << c.json;
  }
}

TEST(RebuildFromJsonTest, NamesTheMemberOfTheWrongShape) {
  // Null counts as absent only for a top-level member. As a value inside types it fails like any
  // non-text value, and the message names it as types.a.
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "rebuild request: the rebuild request must be an object"},
      {R"("id")", "rebuild request: the rebuild request must be an object"},
      {R"({"primaryKey": 5})", "rebuild request: primaryKey must be text"},
      {R"({"primaryKey": ["id"]})", "rebuild request: primaryKey must be text"},
      {R"({"types": ["a"]})", "rebuild request: types must be an object of column names to type texts"},
      {R"({"types": {"a": 1}})", "rebuild request: types.a must be text"},
      {R"({"types": {"a": null}})", "rebuild request: types.a must be text"},
      {R"({"foreignKey": "customers"})", "rebuild request: foreignKey must be an object"},
      {R"({"foreignKey": {"column": 3}})", "rebuild request: foreignKey.column must be text"},
      {R"({"foreignKey": {"column": "c", "table": {}}})", "rebuild request: foreignKey.table must be text"},
      {R"({"foreignKey": {"column": "c", "to": false}})", "rebuild request: foreignKey.to must be text"},
  };
  for (const auto& [json, error] : cases) {
    auto request = rebuildFromJson(nlohmann::json::parse(json));
    ASSERT_FALSE(request.ok()) << json;
    EXPECT_EQ(request.error(), error);
  }
}

}  // namespace
}  // namespace tovrel::db
