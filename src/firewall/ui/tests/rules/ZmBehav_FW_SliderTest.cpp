// The level control of a rule row: the label names the level the lit LEDs show, and the row's rule details
// carry the level along.

#include "firewall/ui/rules/ZmBehav_FW_Slider.h"

#include <string>

#include <gtest/gtest.h>

#include "FirewallFieldPage.h"
#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

using firewalltest::FirewallFieldPage;

// The row starts with the label "old" and its rule details at level 3, values that setValue would
// replace, so an untouched row can be told from an updated one. The control called alone sits
// outside the branch, with no label or rule details of its own.
constexpr char kRow[] = R"(<html><body>
<div class="branch" id="row"><caption>app.exe</caption>
  <div class="leds_small" id="control"><div/><div/><div/><div/><div/><div/></div><span id="label">old</span>
  <div class="rule_details" id="details" level="3"></div></div>
<div class="leds_small" id="alone" level="2"><div/><div/></div>
</body></html>)";

class ZmBehav_FW_SliderTest : public ::testing::Test {
 protected:
  FirewallFieldPage page_{kRow};
  ZmBehav_FW_Slider slider_;
};

TEST_F(ZmBehav_FW_SliderTest, TheLabelNamesTheLevelOfTheChosenLed) {
  struct Case {
    const char16_t* level;
    UINT text;
  };
  // From level 2 on, the string id is the level plus 133, so level 5 gives 138; levels 0 and 1
  // have ids outside that run.
  const Case cases[] = {{u"0", 525}, {u"1", 552}, {u"2", 135}, {u"3", 136},
                        {u"4", 137}, {u"5", 138}, {u"6", 139}, {u"7", 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(crt::Utf16ToUtf8(c.level));
    slider_.setValue(page_.Find(u"control"), c.level);
    EXPECT_EQ(page_.Find(u"label").text(), htmlui::LanguageString(c.text));
    EXPECT_FALSE(page_.Find(u"label").text().empty()) << "the language module names every level";
    EXPECT_EQ(page_.Attribute(u"details", "level"), c.level) << "the rule details carry the level";
  }
}

TEST_F(ZmBehav_FW_SliderTest, ALevelBeyondTheTableChangesNothing) {
  // No reset is needed between passes, because a rejected level leaves the row as it was.
  for (const char16_t* level : {u"8", u"-1", u"40"}) {
    SCOPED_TRACE(crt::Utf16ToUtf8(level));
    slider_.setValue(page_.Find(u"control"), level);
    EXPECT_EQ(page_.Find(u"label").text(), u"old");
    EXPECT_EQ(page_.Attribute(u"details", "level"), u"3");
  }
}

TEST_F(ZmBehav_FW_SliderTest, WithoutALevelTheRuleDetailsLoseTheirs) {
  page_.Find(u"control").remove_attribute("level");
  // Argument 1 gives string 135, the text that level 2 has in the table above. The details drop
  // their level of 3 instead of keeping a stale one.
  slider_.showLevelText(page_.Find(u"control"), 1);
  EXPECT_EQ(page_.Attribute(u"details", "level"), u"(none)");
  EXPECT_EQ(page_.Find(u"label").text(), htmlui::LanguageString(135));
}

TEST_F(ZmBehav_FW_SliderTest, AControlOutsideARowOnlyShowsItsLevel) {
  slider_.setValue(page_.Find(u"alone"), u"2");
  EXPECT_EQ(page_.Attribute(u"details", "level"), u"3") << "another row's details stay as they are";
}

}  // namespace
