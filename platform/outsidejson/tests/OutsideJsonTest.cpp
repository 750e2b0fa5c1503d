/*
 * Checks the parser from two sides: a table of texts marked readable or not, and one document
 * whose members are read back. The nested texts are built from kMaxOutsideJsonDepth, so the rows
 * at the limit and one level past it follow the constant when it changes.
 */
#include "outsidejson/OutsideJson.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using outsidejson::kMaxOutsideJsonDepth;
using outsidejson::ParseOutsideJson;

std::string NestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The innermost object is the bare {}, so the loop adds depth - 1 openings and the same number of
// closings follows: depth 3 gives {"a": {"a": {}}}. The depth must be at least 1, because depth -
// 1 becomes a string length.
std::string NestedObjects(int depth) {
  std::string text;
  for (int level = 1; level < depth; ++level) {
    text += "{\"a\": ";
  }
  return text + "{}" + std::string(depth - 1, '}');
}

struct ReadRow {
  const char* what;
  std::string text;
  bool readable;
};

TEST(OutsideJson, ReadsWhatTheSuiteExchangesAndAnswersUnreadableForTheRest) {
  const ReadRow rows[] = {
      {"an object", R"({"show_online": false, "router_admin_url": "http://r/"})", true},
      {"an array", "[1, \"a\", null]", true},
      {"a plain value", "\"text\"", true},
      {"arrays as deep as allowed", NestedArrays(kMaxOutsideJsonDepth), true},
      {"objects as deep as allowed", NestedObjects(kMaxOutsideJsonDepth), true},
      {"nothing", "", false},
      {"a cut text", "[1,", false},
      {"not JSON", "show_online", false},
      {"arrays one level too deep", NestedArrays(kMaxOutsideJsonDepth + 1), false},
      {"objects one level too deep", NestedObjects(kMaxOutsideJsonDepth + 1), false},
      {"arrays past the reader's own stack limit", NestedArrays(1100), false},
      {"a deep member after good ones", R"({"show_online": false, "x": )" + NestedArrays(1100) + "}", false},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(row.what);
    std::string error;
    const std::optional<Json::Value> value = ParseOutsideJson(row.text, &error);
    EXPECT_EQ(value.has_value(), row.readable);
    // Ties the message to the outcome: a readable text must leave it empty, a refused one must
    // fill it.
    EXPECT_EQ(error.empty(), row.readable) << error;
  }
}

TEST(OutsideJson, AnswersTheValueTheTextHolds) {
  const std::optional<Json::Value> value = ParseOutsideJson(R"({"show_online": false, "items": [1, "x"]})");
  ASSERT_TRUE(value);
  EXPECT_FALSE((*value)["show_online"].asBool());
  EXPECT_EQ((*value)["items"].size(), 2u);
  EXPECT_EQ((*value)["items"][1].asString(), "x");
}

}  // namespace
