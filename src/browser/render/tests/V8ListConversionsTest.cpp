/*
 * Runs the conversions in both directions on values of many kinds. Lists are compared as one
 * string through Describe, script arrays element by element through their getters.
 */
#include "browser/render/V8ListConversions.h"

#include <gtest/gtest.h>

#include "BridgeTesting.h"

namespace {

using bridge_testing::Array;
using bridge_testing::Describe;
using bridge_testing::Text;

// Null, undefined, the object and the function give the four nulls in a row. The largest int is
// 2147483647, so 2147483648.0 stays a double, while -2147483648.0 just fits and becomes an int. An
// empty array inside another becomes an empty list, not null.
TEST(V8ListConversionsTest, ScriptValuesBecomeItemsAndValuesWithoutAListFormStayNull) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  CopyV8ArrayToList(
      Array({CefV8Value::CreateInt(1), CefV8Value::CreateDouble(2.5), Text("t"), CefV8Value::CreateBool(true),
             CefV8Value::CreateNull(), CefV8Value::CreateUndefined(), CefV8Value::CreateObject(nullptr),
             CefV8Value::CreateFunction(CefString("f"), nullptr), CefV8Value::CreateDouble(2147483648.0),
             CefV8Value::CreateDouble(-2147483648.0), Array({Array({CefV8Value::CreateInt(3)}), Array({})})}),
      list);
  EXPECT_EQ(Describe(list),
            "[int 1, double 2.5, \"t\", true, null, null, null, null, double 2.14748e+09, int -2147483648, "
            "[[int 3], []]]");
}

TEST(V8ListConversionsTest, AnEmptyArrayLeavesTheListAsItWas) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // With an item already there, a list left alone differs visibly from one resized to nothing.
  list->SetString(0, CefString("kept"));
  CopyV8ArrayToList(Array({}), list);
  EXPECT_EQ(Describe(list), "[\"kept\"]");
}

TEST(V8ListConversionsTest, ItemsBecomeScriptValuesAndItemsWithoutAScriptFormBecomeNull) {
  CefRefPtr<CefListValue> nested = CefListValue::Create();
  nested->SetInt(0, 3);
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetBool(0, true);
  list->SetInt(1, 7);
  list->SetDouble(2, 2.5);
  list->SetString(3, CefString("t"));
  list->SetList(4, nested);
  list->SetNull(5);
  list->SetBinary(6, CefBinaryValue::Create("ab", 2));
  list->SetDictionary(7, CefDictionaryValue::Create());
  // The copy sets elements by index and leaves the sizing to its caller, so the array is made with
  // the list's length.
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(static_cast<int>(list->GetSize()));
  CopyListToV8Array(list, array);
  ASSERT_EQ(array->GetArrayLength(), 8);
  EXPECT_TRUE(array->GetValue(0)->GetBoolValue());
  EXPECT_EQ(array->GetValue(1)->GetIntValue(), 7);
  EXPECT_EQ(array->GetValue(2)->GetDoubleValue(), 2.5);
  EXPECT_EQ(array->GetValue(3)->GetStringValue().ToString(), "t");
  ASSERT_TRUE(array->GetValue(4)->IsArray());
  EXPECT_EQ(array->GetValue(4)->GetArrayLength(), 1);
  EXPECT_EQ(array->GetValue(4)->GetValue(0)->GetIntValue(), 3);
  // Indexes 5 to 7 held the null, the binary and the dictionary item.
  for (int index = 5; index < 8; ++index) {
    EXPECT_TRUE(array->GetValue(index)->IsNull()) << index;
  }
}

}  // namespace
