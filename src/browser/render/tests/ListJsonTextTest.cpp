/*
 * Compares the JSON written for small trees with the exact text expected, then checks where that
 * text lands in a value list. Trees are built in UTF-16 and the results compared in UTF-8.
 */
#include "browser/render/ListJsonText.h"

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

JsonTree Flat(std::u16string key, std::u16string value) {
  JsonTree tree;
  tree.put(key, value);
  return tree;
}

// Escaping goes by UTF-16 unit: U+00E9 passes unescaped, while U+1F600 becomes two escapes, one
// for each surrogate.
TEST(ListJsonTextTest, WritesTheCompactFormWithEscapesAndOneLineFeed) {
  const struct {
    const char* name;
    std::u16string value;
    std::string json;
  } rows[] = {
      {"plain", u"7", "{\"a\":\"7\"}\n"},
      {"quote, backslash and slash", u"\"\\/", "{\"a\":\"\\\"\\\\\\/\"}\n"},
      {"control characters", u"\b\f\n\r\t\x01", "{\"a\":\"\\b\\f\\n\\r\\t\\u0001\"}\n"},
      {"up to U+00FF as it is", u"\u00e9\u007f", "{\"a\":\"\u00e9\x7f\"}\n"},
      {"above U+00FF escaped", u"\u0142\u20ac", "{\"a\":\"\\u0142\\u20AC\"}\n"},
      {"beyond the BMP as its two halves", u"\U0001F600", "{\"a\":\"\\uD83D\\uDE00\"}\n"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(crt::Utf16ToUtf8(JsonText(Flat(u"a", row.value))), row.json) << row.name;
  }
}

TEST(ListJsonTextTest, KeysKeepTheirOrderAndNestedTreesAreObjectsOrArrays) {
  JsonTree tree;
  tree.put(std::u16string(u"z"), std::u16string(u"1"));
  // The dot makes the key a path: an object a with the member b.
  tree.put(std::u16string(u"a.b"), std::u16string(u"2"));
  JsonTree list;
  // Children with empty keys are written as an array's elements.
  list.push_back({u"", Flat(u"x", u"3")});
  list.push_back({u"", JsonTree(u"4")});
  tree.add_child(u"list", list);
  EXPECT_EQ(crt::Utf16ToUtf8(JsonText(tree)), "{\"z\":\"1\",\"a\":{\"b\":\"2\"},\"list\":[{\"x\":\"3\"},\"4\"]}\n");
  EXPECT_EQ(crt::Utf16ToUtf8(JsonText(JsonTree())), "{}\n");
}

TEST(ListJsonTextTest, StoresTheTextAtItsIndexAndNothingForATreeWithoutJsonForm) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  SetFirstListString(Flat(u"a", u"1"), list);
  // Writing at index 2 of a list with one item grows it to three; the skipped index 1 is null.
  SetListStringAt(2, list, Flat(u"b", u"2"));
  ASSERT_EQ(list->GetSize(), 3u);
  EXPECT_EQ(list->GetString(0).ToString(), "{\"a\":\"1\"}\n");
  EXPECT_EQ(list->GetType(1), VTYPE_NULL);
  EXPECT_EQ(list->GetString(2).ToString(), "{\"b\":\"2\"}\n");

  // Node a now holds the text 1 and a child. Nothing is stored for it, so index 3 is not created.
  JsonTree mixed = Flat(u"a", u"1");
  mixed.get_child(u"a").put(std::u16string(u"b"), std::u16string(u"2"));
  SetListStringAt(3, list, mixed);
  SetFirstListString(JsonTree(u"root data"), list);
  EXPECT_EQ(list->GetSize(), 3u) << "data beside children has no JSON form";
  EXPECT_EQ(list->GetString(0).ToString(), "{\"a\":\"1\"}\n") << "data at the root has none either";
}

}  // namespace
