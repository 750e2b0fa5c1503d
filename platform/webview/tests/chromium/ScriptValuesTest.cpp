/*
 * Checks both directions in which script values are converted. ToJson gives plain JSON, where
 * undefined, functions and non-finite numbers all become null. FromTaggedJson reads objects with a
 * type in "t" and a value in "v", and asks a callback to make functions; a value that does not fit
 * its tag gives null.
 */
#include "chromium/ScriptValues.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <json/writer.h>

namespace webview::chromium {
namespace {

// Empty indentation puts everything on one line without spaces, so results can be compared as
// exact text.
std::string Written(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

TEST(ScriptValuesTest, AnswersReachThePageAsJsonWithWhatJsonCannotHoldAsNull) {
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
  object->SetValue(CefString("edition"), CefV8Value::CreateString(CefString("Premium")), V8_PROPERTY_ATTRIBUTE_NONE);
  object->SetValue(CefString("run"), CefV8Value::CreateFunction(CefString("run"), nullptr), V8_PROPERTY_ATTRIBUTE_NONE);
  // Puts the function two levels down: its key must stay, with null as the value, rather than
  // disappear.
  CefRefPtr<CefV8Value> nested = CefV8Value::CreateArray(2);
  nested->SetValue(0, CefV8Value::CreateInt(3));
  nested->SetValue(1, object);
  const std::vector<std::pair<CefRefPtr<CefV8Value>, std::string>> cases{
      {CefV8Value::CreateUndefined(), "null"},
      {CefV8Value::CreateNull(), "null"},
      {CefV8Value::CreateBool(false), "false"},
      {CefV8Value::CreateInt(-7), "-7"},
      {CefV8Value::CreateDouble(4294967296.0), "4294967296.0"},
      {CefV8Value::CreateDouble(2.5), "2.5"},
      {CefV8Value::CreateDouble(std::numeric_limits<double>::quiet_NaN()), "null"},
      {CefV8Value::CreateDouble(std::numeric_limits<double>::infinity()), "null"},
      {CefV8Value::CreateString(CefString(u"say \"hi\"")), R"("say \"hi\"")"},
      {nested, R"([3,{"edition":"Premium","run":null}])"},
  };
  for (const auto& [value, json] : cases) {
    EXPECT_EQ(Written(ToJson(value)), json);
  }
  // Compares the string itself, not written JSON, where the writer may escape it: U+00E9 must
  // arrive as the UTF-8 bytes C3 A9.
  EXPECT_EQ(ToJson(CefV8Value::CreateString(CefString(u"\u00e9t\u00e9"))).asString(), "\xC3\xA9t\xC3\xA9");
}

TEST(ScriptValuesTest, TaggedValuesKeepIntegersDoublesAndNullApart) {
  int callbacks = 0;
  // The counter runs through the whole test, so the final 1 also proves that the double and int
  // cases never called back.
  const CallbackValue callback = [&](const std::string& key) {
    ++callbacks;
    return CefV8Value::CreateFunction(CefString(key), nullptr);
  };
  Json::Value tagged;
  tagged["t"] = "double";
  // A whole number in JSON looks like an integer; the tag alone makes this 3 a double.
  tagged["v"] = 3;
  CefRefPtr<CefV8Value> value = FromTaggedJson(tagged, callback);
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsDouble());
  // JSON has no number for NaN, so it travels as a string, and only in this exact spelling.
  tagged["v"] = "NaN";
  value = FromTaggedJson(tagged, callback);
  ASSERT_TRUE(value);
  EXPECT_TRUE(std::isnan(value->GetDoubleValue()));
  tagged["v"] = "nan";
  EXPECT_FALSE(FromTaggedJson(tagged, callback));

  tagged["t"] = "int";
  // This is 2^32, which would become 0 if cut to 32 bits; it must be refused, not wrapped.
  tagged["v"] = 4294967296.0;
  EXPECT_FALSE(FromTaggedJson(tagged, callback)) << "beyond 32 bits the script sends a double";

  tagged["t"] = "function";
  tagged["v"] = "12";
  value = FromTaggedJson(tagged, callback);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetFunctionName().ToString(), "12");
  EXPECT_EQ(callbacks, 1);
}

}  // namespace
}  // namespace webview::chromium
