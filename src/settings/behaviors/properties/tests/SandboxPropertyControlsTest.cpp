/*
 * Drives the border and copy limit controls against one HTML page, writing a semicolon-separated
 * text through CallSetValue and reading it back through CallGetValue. Both controls share the
 * fixture's page, which lives for a single test, so the rows of a table run in order on the same
 * state and a rejected text shows up as the value of the row before. Clicks are handed straight to
 * the border control's handle_event.
 */
#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "PropertyPage.h"
#include "crt/Utf.h"
#include "settings/behaviors/properties/ZmBehav_PropertySnxBorder.h"
#include "settings/behaviors/properties/ZmBehav_PropertySnxCopyLimit.h"

namespace {

using settings::testing::CallGetValue;
using settings::testing::CallSetValue;
using settings::testing::PropertyPage;

class SandboxPropertyControlsTest : public adaptertest::AdapterTest {
 protected:
  std::u16string Border() { return CallGetValue(border_, page_.Find(u"border")); }
  void SetBorder(std::u16string_view text) { ASSERT_TRUE(CallSetValue(border_, page_.Find(u"border"), text)); }
  std::u16string CopyLimit() { return CallGetValue(copyLimit_, page_.Find(u"copylimit")); }
  void SetCopyLimit(std::u16string_view text) { ASSERT_TRUE(CallSetValue(copyLimit_, page_.Find(u"copylimit"), text)); }
  std::u16string Swatch() const { return page_.Find(u"swatch").get_attribute("color"); }
  // The phase is or-ed into the command. The default 0 is the bubbling phase, SINKING the way down
  // before it.
  BOOL Click(std::u16string_view button, UINT phase = 0) {
    BEHAVIOR_EVENT_PARAMS click;
    click.cmd = BUTTON_CLICK | phase;
    click.heTarget = page_.Find(button);
    return border_.handle_event(page_.Find(u"border"), click);
  }

  PropertyPage page_{"sandbox.htm"};
  ZmBehav_PropertySnxBorder border_;
  ZmBehav_PropertySnxCopyLimit copyLimit_;
};

TEST_F(SandboxPropertyControlsTest, ABorderValueIsAppliedOnlyWithFourFieldsAndAChoiceOtherThanTwoIsOne) {
  struct Case {
    const char16_t* applied;
    const char16_t* read;
  };
  // "0;;9;2" and the texts with three or five fields are refused and read as the row before them.
  // A last field of 0 or 5 reads as 1, while 2 stays 2. In the last row the first field 2 and the
  // non-number x both read as 0.
  const Case cases[] = {
      {u"1;#0000FF;3;2", u"1;#0000FF;3;2"}, {u"0;#112233;5;0", u"0;#112233;5;1"},
      {u"1;#445566;2;5", u"1;#445566;2;1"}, {u"0;;9;2", u"1;#445566;2;1"},
      {u"1;#778899;4", u"1;#445566;2;1"},   {u"1;#778899;4;2;7", u"1;#445566;2;1"},
      {u"2;#ABCDEF;x;2", u"0;#ABCDEF;0;2"},
  };
  for (const Case& c : cases) {
    SetBorder(c.applied);
    EXPECT_EQ(Border(), c.read) << crt::Utf16ToUtf8(c.applied);
  }
  EXPECT_EQ(std::u16string(page_.Find(u"swatch").get_style_attribute("background-color")), u"#ABCDEF");
}

TEST_F(SandboxPropertyControlsTest, AColourButtonColoursTheSwatchAndEveryClickEndsAtTheControl) {
  EXPECT_EQ(Click(u"plain"), TRUE);
  EXPECT_EQ(Swatch(), u"#FF0000") << "another button changes nothing";
  EXPECT_EQ(Click(u"green", SINKING), FALSE) << "the sinking phase goes on to the base";
  EXPECT_EQ(Swatch(), u"#FF0000");
  EXPECT_EQ(Click(u"green"), TRUE);
  EXPECT_EQ(Swatch(), u"#00FF00");
  EXPECT_EQ(std::u16string(page_.Find(u"swatch").get_style_attribute("background-color")), u"#00FF00");
}

TEST_F(SandboxPropertyControlsTest, ABorderWithoutAColourOrAPartIsUnanswered) {
  EXPECT_EQ(CallGetValue(border_, page_.Find(u"uncoloured")), u"(unanswered)");
  // The copylimit element stands in for a border that lacks its parts.
  EXPECT_EQ(CallGetValue(border_, page_.Find(u"copylimit")), u"(unanswered)");
  EXPECT_EQ(CallGetValue(copyLimit_, page_.Find(u"nolimit")), u"(unanswered)");
}

TEST_F(SandboxPropertyControlsTest, TheCopyLimitSwitchIsOnOnlyAboveZeroAndTheLimitAlwaysApplies) {
  struct Case {
    const char16_t* applied;
    const char16_t* read;
  };
  // -1 switches the limit off yet its 200 is stored. "1;;" and "1;2;3" do not have two fields, so
  // both keep the 0;400 applied before them.
  const Case cases[] = {
      {u"1;500", u"1;500"}, {u"-1;200", u"0;200"}, {u"7;300", u"1;300"},
      {u"0;400", u"0;400"}, {u"1;;", u"0;400"},    {u"1;2;3", u"0;400"},
  };
  for (const Case& c : cases) {
    SetCopyLimit(c.applied);
    EXPECT_EQ(CopyLimit(), c.read) << crt::Utf16ToUtf8(c.applied);
  }
}

}  // namespace
