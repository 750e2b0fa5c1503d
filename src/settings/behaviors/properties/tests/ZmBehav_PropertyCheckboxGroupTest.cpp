/*
 * Checks how a group of checkboxes becomes one text and back, in two kinds: a number or-ed from
 * the bits of the checked boxes, and a semicolon-separated list of their values. The tests preset
 * boxes through their state bits and then go through CallGetValue and CallSetValue on the group
 * element. A set replaces the earlier choice, so a box that has a bit or value loses its check
 * when the new text leaves it out.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyCheckboxGroup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PropertyPage.h"
#include "crt/Utf.h"

namespace {

using settings::testing::CallGetValue;
using settings::testing::CallSetValue;
using settings::testing::PropertyPage;

class ZmBehav_PropertyCheckboxGroupTest : public ::testing::Test {
 protected:
  std::u16string Get(std::u16string_view id) { return CallGetValue(group_, page_.Find(id)); }
  void Set(std::u16string_view id, std::u16string_view text) {
    ASSERT_TRUE(CallSetValue(group_, page_.Find(id), text));
  }
  void Check(const std::vector<std::u16string>& ids) {
    for (const std::u16string& id : ids) {
      page_.Find(id).set_state(STATE_CHECKED);
    }
  }
  // The result keeps the order of ids, not that of the page.
  std::vector<std::u16string> CheckedOf(const std::vector<std::u16string>& ids) const {
    std::vector<std::u16string> checked;
    for (const std::u16string& id : ids) {
      if (page_.Checked(id)) {
        checked.push_back(id);
      }
    }
    return checked;
  }

  PropertyPage page_{"checkbox_group.htm"};
  ZmBehav_PropertyCheckboxGroup group_;
};

TEST_F(ZmBehav_PropertyCheckboxGroupTest, ABitFieldReadsTheOrOfTheCheckedBoxesBits) {
  EXPECT_EQ(Get(u"bits"), u"") << "none checked";
  // Bits 0 and 3 give 1 + 8 = 9. bit_none is checked as well and adds nothing.
  Check({u"bit0", u"bit3", u"bit_none"});
  EXPECT_EQ(Get(u"bits"), u"9");
  Check({u"bit31"});
  // Bit 31 is the sign bit of a 32-bit number: -2147483648 + 9 = -2147483639.
  EXPECT_EQ(Get(u"bits"), u"-2147483639");
}

TEST_F(ZmBehav_PropertyCheckboxGroupTest, ABitFieldMarkedAllReadsMinusOneWhateverIsChecked) {
  EXPECT_EQ(Get(u"bits_all"), u"-1");
  Check({u"all0"});
  EXPECT_EQ(Get(u"bits_all"), u"-1");
}

TEST_F(ZmBehav_PropertyCheckboxGroupTest, SettingABitFieldChecksTheBoxesOfItsBits) {
  const std::vector<std::u16string> boxes = {u"bit0", u"bit3", u"bit31"};
  Set(u"bits", u"8");
  EXPECT_EQ(CheckedOf(boxes), std::vector<std::u16string>{u"bit3"});
  // -1 has all 32 bits set, so bit 31 is checked along with the others.
  Set(u"bits", u"-1");
  EXPECT_EQ(CheckedOf(boxes), boxes);
  Set(u"bits", u"");
  EXPECT_EQ(CheckedOf(boxes), boxes) << "an empty text changes nothing";
  Set(u"bits", u"1");
  EXPECT_EQ(CheckedOf(boxes), std::vector<std::u16string>{u"bit0"});
  EXPECT_EQ(Get(u"bits"), u"1");
}

TEST_F(ZmBehav_PropertyCheckboxGroupTest, AStringGroupJoinsTheCheckedValuesInDocumentOrder) {
  EXPECT_EQ(Get(u"strings"), u"") << "a box without value contributes nothing";
  Check({u"c", u"a"});
  EXPECT_EQ(Get(u"strings"), u"a;c");
}

TEST_F(ZmBehav_PropertyCheckboxGroupTest, SettingAStringGroupChecksExactlyTheNamedBoxes) {
  const std::vector<std::u16string> boxes = {u"a", u"b", u"c", u"quote", u"nameless"};
  Check({u"c"});
  // Empty items between semicolons are skipped. c loses the check it was given above, while the
  // nameless box keeps its own, having no value to compare.
  Set(u"strings", u";a;;b;");
  EXPECT_EQ(CheckedOf(boxes), (std::vector<std::u16string>{u"a", u"b", u"nameless"}));
  EXPECT_EQ(Get(u"strings"), u"a;b");
  // A differs from a in case, and x" is only the start of the quote box's value x"].
  Set(u"strings", u"A;x\"");
  EXPECT_EQ(CheckedOf(boxes), std::vector<std::u16string>{u"nameless"}) << "values compare exactly";
}

TEST_F(ZmBehav_PropertyCheckboxGroupTest, AValueWithQuoteOrBracketMatchesOnlyAnEqualValue) {
  const std::vector<std::u16string> boxes = {u"a", u"b", u"c", u"quote"};
  Set(u"strings", u"x\"]");
  EXPECT_EQ(CheckedOf(boxes), std::vector<std::u16string>{u"quote"});
  // Pasted into an attribute selector, this text could pick box a. Compared as a value it equals
  // none, so every listed box ends unchecked.
  Set(u"strings", u"\"], [value=a");
  EXPECT_TRUE(CheckedOf(boxes).empty());
}

TEST_F(ZmBehav_PropertyCheckboxGroupTest, WithoutAKnownTypeTheGroupReadsEmptyAndIgnoresSets) {
  EXPECT_EQ(Get(u"untyped"), u"");
  Set(u"untyped", u"");
  Set(u"untyped", u"0");
  // The box is checked from the start, and neither the empty text nor the 0 may uncheck it.
  EXPECT_TRUE(page_.Checked(u"untyped_box"));
}

}  // namespace
