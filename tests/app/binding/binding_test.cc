/*
 * Tests BoundMethod::of, which wraps a typed lambda under a name and its argument names. call()
 * decodes a JSON argument list into the lambda's parameters and encodes the return value. The
 * Answer it returns has one of three kinds: Result carries resultJson, while BadArguments and
 * Error carry error text. Decoding failures name the method, the 1-based argument position and its
 * name.
 */
#include "app/binding/binding.h"

#include <gtest/gtest.h>

namespace tovrel::app {
namespace {

// One parameter each of string, integer and boolean type, so the cases below can fail each decoder
// in turn.
BoundMethod concat() {
  return BoundMethod::of("Concat", {"text", "times", "loud"}, [](std::string text, int64_t times, bool loud) {
    std::string out;
    for (int64_t i = 0; i < times; ++i) out += text;
    if (loud) out += "!";
    return out;
  });
}

TEST(Binding, DecodesPositionalArgumentsAndEncodesTheResult) {
  // Doubles "ab" for times = 2 and appends "!" for loud, which gives "abab!".
  Answer answer = concat().call(nlohmann::json::parse(R"(["ab", 2, true])"));
  EXPECT_EQ(answer.kind, Answer::Kind::Result);
  EXPECT_EQ(answer.resultJson, R"("abab!")");
}

TEST(Binding, NullDecodesToTheEmptyValue) {
  // A null text becomes "" and a null loud becomes false, so with times = 1 the result is the
  // empty string.
  Answer answer = concat().call(nlohmann::json::parse(R"([null, 1, null])"));
  EXPECT_EQ(answer.kind, Answer::Kind::Result);
  EXPECT_EQ(answer.resultJson, R"("")");
}

// Type mismatches are reported by position before the lambda runs; the count check covers lists
// that are too short and too long; an object is refused as a whole.
TEST(Binding, RefusesArgumentsThatCannotBeDecoded) {
  struct Case {
    const char* args;
    const char* error;
  } cases[] = {
      {R"([1, 2, true])", "Concat: argument 1 (text) must be a string, got an integer"},
      {R"(["a", 1.5, true])", "Concat: argument 2 (times) must be an integer, got a number"},
      {R"(["a", 2, "yes"])", "Concat: argument 3 (loud) must be a boolean, got a string"},
      {R"(["a", 2])", "Concat: expects 3 arguments, got 2"},
      {R"(["a", 2, true, 4])", "Concat: expects 3 arguments, got 4"},
      {R"({"text": "a"})", "Concat: the arguments must be a JSON list"},
      {R"(["a", 1e300, true])", "Concat: argument 2 (times) must be an integer, got a number"},
  };
  for (const auto& c : cases) {
    Answer answer = concat().call(nlohmann::json::parse(c.args));
    EXPECT_EQ(answer.kind, Answer::Kind::BadArguments) << c.args;
    EXPECT_EQ(answer.error, c.error) << c.args;
  }
}

TEST(Binding, ErrorsOfTheMethodPassUnchanged) {
  // A lambda returning Result passes its failure text through as kind Error, not BadArguments.
  auto method = BoundMethod::of("Fails", {}, []() -> Result<std::string> { return fail("state_unknown"); });
  Answer answer = method.call(nlohmann::json::array());
  EXPECT_EQ(answer.kind, Answer::Kind::Error);
  EXPECT_EQ(answer.error, "state_unknown");
}

TEST(Binding, EmptyListsAreEncodedAsListsAndVoidAsNull) {
  auto list = BoundMethod::of("List", {}, []() { return std::vector<std::string>{}; });
  EXPECT_EQ(list.call(nlohmann::json::array()).resultJson, "[]");
  // A void lambda encodes as null. The nested-list error below counts list elements from 1, so the
  // second element is "element 2".
  auto nothing = BoundMethod::of("Nothing", {"x"}, [](std::vector<std::string>) {});
  EXPECT_EQ(nothing.call(nlohmann::json::parse(R"([["a"]])")).resultJson, "null");
  Answer bad = nothing.call(nlohmann::json::parse(R"([["a", 1]])"));
  EXPECT_EQ(bad.error, "Nothing: argument 1 (x) must be a list whose element 2 is a string, got a list");
}

// An invalid byte in a returned string does not fail the call: the encoded result keeps the bytes
// around it and puts a replacement sequence in its place.
TEST(Binding, InvalidUtf8InResultsIsReplacedNotAnError) {
  auto method = BoundMethod::of("Bytes", {}, []() {
    return std::string(
        "a\xff"
        "b");
  });
  Answer answer = method.call(nlohmann::json::array());
  EXPECT_EQ(answer.kind, Answer::Kind::Result);
  EXPECT_EQ(answer.resultJson,
            "\"a\xEF\xBF\xBD"
            "b\"");
}

}  // namespace
}  // namespace tovrel::app
