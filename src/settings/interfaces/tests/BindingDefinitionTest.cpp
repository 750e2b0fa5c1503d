/*
 * Checks how a binding definition such as "property:zemro5/Common/HardenedMode" is cut at its
 * colons, and how the pieces then become a type and a path. The first table covers the splitting
 * alone, the second the parser with its success flag. Each row is a plain string case, and a
 * failing row prints its definition.
 */
#include "settings/interfaces/BindingDefinition.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

TEST(BindingDefinitionTest, SplitsAtColonsAndDropsEmptyFields) {
  struct Case {
    std::u16string definition;
    std::vector<std::u16string> fields;
  };
  const Case cases[] = {
      {u"property:zemro5/Common/HardenedMode", {u"property", u"zemro5/Common/HardenedMode"}},
      {u"property::zemro5/Common/HardenedMode", {u"property", u"zemro5/Common/HardenedMode"}},
      {u":property:zemro5/Common/HardenedMode:", {u"property", u"zemro5/Common/HardenedMode"}},
      {u"reg", {u"reg"}},
      {u"a:b:c", {u"a", u"b", u"c"}},
      {u"", {}},
      {u":::", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitBindingDefinition(c.definition), c.fields) << crt::Utf16ToUtf8(c.definition);
  }
}

TEST(BindingDefinitionTest, TypeIsTheFirstFieldAndPathTheSecondOrTheFirstAlone) {
  struct Case {
    std::u16string definition;
    bool parsed;
    std::u16string type;
    std::u16string path;
  };
  const Case cases[] = {
      {u"property:zemro5/Common/HardenedMode", true, u"property", u"zemro5/Common/HardenedMode"},
      {u"property::zemro5/Common/HardenedMode", true, u"property", u"zemro5/Common/HardenedMode"},
      {u"reg", true, u"reg", u"reg"},
      {u"task_property:zemro5/***TaskGUID***/Areas:extra:more", true, u"task_property", u"zemro5/***TaskGUID***/Areas"},
      {u"::", false, u"", u""},
  };
  for (const Case& c : cases) {
    // A fresh result for each row, so the row of colons alone proves that a failed parse leaves
    // both strings empty and does not merely show an earlier row's values.
    BindingDefinition parsed;
    EXPECT_EQ(ParseBindingDefinition(c.definition, parsed), c.parsed) << crt::Utf16ToUtf8(c.definition);
    EXPECT_EQ(parsed.type, c.type) << crt::Utf16ToUtf8(c.definition);
    EXPECT_EQ(parsed.path, c.path) << crt::Utf16ToUtf8(c.definition);
  }
}

}  // namespace
