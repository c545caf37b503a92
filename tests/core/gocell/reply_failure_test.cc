// How the clients of the helper's services read a reply's failure: "fail" always, "error" only
// where it is not part of the answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/gocell/service_client.h"

namespace tovrel::gocell {
namespace {

// Going by the cases, a string fail is returned in both modes and wins over error, while a
// non-empty string error counts only under kFailure. An empty error, values of other types and a
// reply that is not an object give nothing, and a null fail lets error be read.
TEST(ReplyFailure, FailAlwaysErrorOnlyWhereItIsAFailure) {
  struct Case {
    const char* name;
    const char* reply;
    std::optional<std::string> asFailure;  // with ReplyError::kFailure
    std::optional<std::string> asAnswer;   // with ReplyError::kAnswer
  };
  const Case cases[] = {
      {"fail text", R"({"id":1,"fail":"unknown op x"})", "unknown op x", "unknown op x"},
      {"empty fail text", R"({"id":1,"fail":""})", "", ""},
      {"fail before error", R"({"id":1,"fail":"internal error","error":"bad"})", "internal error", "internal error"},
      {"error text", R"({"id":1,"code":"x","error":"1:3: expected ';'"})", "1:3: expected ';'", std::nullopt},
      {"empty error", R"({"id":1,"code":"x","error":""})", std::nullopt, std::nullopt},
      {"error object", R"({"id":1,"error":{"message":"bad"}})", std::nullopt, std::nullopt},
      {"neither", R"({"id":1,"module":"export {}"})", std::nullopt, std::nullopt},
      {"fail of another type", R"({"id":1,"fail":true})", std::nullopt, std::nullopt},
      {"fail null, error text", R"({"id":1,"fail":null,"error":"bad"})", "bad", std::nullopt},
      {"error of another type", R"({"id":1,"error":404})", std::nullopt, std::nullopt},
      {"not an object", R"(["fail","error"])", std::nullopt, std::nullopt},
  };
  // Each reply is read in both modes, so one table covers both.
  for (const Case& c : cases) {
    nlohmann::json reply = nlohmann::json::parse(c.reply);
    EXPECT_EQ(replyFailure(reply, ReplyError::kFailure), c.asFailure) << c.name;
    // kAnswer never returns an error text, even when fail is null.
    EXPECT_EQ(replyFailure(reply, ReplyError::kAnswer), c.asAnswer) << c.name;
  }
}

}  // namespace
}  // namespace tovrel::gocell
