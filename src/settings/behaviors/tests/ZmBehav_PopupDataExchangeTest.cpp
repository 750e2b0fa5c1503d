/*
 * Checks a behaviour that loads a stored number into a check box when a popup opens and writes the
 * box's state back when it closes. The popup's life is played by calling attached and detached
 * directly, and results are read from the element, the stored text and the journal of
 * configuration calls.
 */
#include "settings/behaviors/ZmBehav_PopupDataExchange.h"

#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"

namespace {

using adaptertest::AdapterTest;

class ZmBehav_PopupDataExchangeTest : public AdapterTest {
 protected:
  bool Has(const std::string& line) const { return Journal().find(line) != std::string::npos; }
  // The popup shows the box, then closes.
  bool ShownChecked(std::u16string_view id) {
    exchange_.attached(Find(id));
    return Find(id).get_state(STATE_CHECKED);
  }
  void Close(std::u16string_view id) { exchange_.detached(Find(id)); }

  ZmBehav_PopupDataExchange exchange_{*app_};
};

TEST_F(ZmBehav_PopupDataExchangeTest, OneOrMoreShowsCheckedAndLessShowsCleared) {
  struct Case {
    const char16_t* stored;
    bool checked;
  };
  const Case cases[] = {{u"1", true}, {u"2", true}, {u"70000", true}, {u"0", false}, {u"-3", false}};
  // The box starts out checked, so the cleared cases show that the state is really removed.
  Show("<input id=box type=checkbox checked RW=\"property:zemro5/Popups/Remind\">");
  for (const Case& c : cases) {
    SetText(u"zemro5/Popups/Remind", c.stored);
    EXPECT_EQ(ShownChecked(u"box"), c.checked) << crt::Utf16ToUtf8(c.stored);
  }
}

TEST_F(ZmBehav_PopupDataExchangeTest, ClosingWritesTheBoxsState) {
  Show("<input id=box type=checkbox RW=\"property:zemro5/Popups/Remind\">");
  SetText(u"zemro5/Popups/Remind", u"2");
  ASSERT_TRUE(ShownChecked(u"box"));
  Close(u"box");
  // The stored 2 comes back as 1: what is written is the state of the box, not the number that was
  // read.
  EXPECT_TRUE(Has("SetPropertyInt(zemrocfg://zemro5/Popups/Remind, 1)")) << Journal();
  EXPECT_EQ(Text(u"zemro5/Popups/Remind"), u"1");

  ASSERT_TRUE(ShownChecked(u"box"));
  // The first argument names the states to set and the second those to clear, so this unticks the
  // box as a user would.
  Find(u"box").set_state(0, STATE_CHECKED);
  Close(u"box");
  EXPECT_EQ(Text(u"zemro5/Popups/Remind"), u"0");
}

TEST_F(ZmBehav_PopupDataExchangeTest, AFailedReadShowsTheBoxCleared) {
  Show("<input id=box type=checkbox checked RW=\"property:zemro5/Popups/Remind\">");
  SetText(u"zemro5/Popups/Remind", u"1");
  // The stored 1 would tick the box, so a cleared one can only come from the failed read.
  InjectFailure("GetPropertyInt", 5);
  EXPECT_FALSE(ShownChecked(u"box"));
}

TEST_F(ZmBehav_PopupDataExchangeTest, AReadOnlyBoxIsShownButNeverWritten) {
  Show("<input id=box type=checkbox read_only RW=\"property:zemro5/Popups/Remind\">");
  SetText(u"zemro5/Popups/Remind", u"-1");
  EXPECT_FALSE(ShownChecked(u"box"));
  // Ticked by hand, the box would store 1 if it were written, and the -1 would be lost.
  Find(u"box").set_state(STATE_CHECKED);
  Close(u"box");
  EXPECT_EQ(Text(u"zemro5/Popups/Remind"), u"-1");
  EXPECT_FALSE(Has("SetPropertyInt(zemrocfg://zemro5/Popups/Remind"));
}

TEST_F(ZmBehav_PopupDataExchangeTest, ABindingOfOneFieldBindsNothing) {
  // The binding lacks the "property:" part. The box keeps the state given in the markup, and the
  // unchanged journal shows neither a read nor a write.
  Show("<input id=box type=checkbox checked RW=\"zemro5/Popups/Remind\">");
  const std::string before = Journal();
  EXPECT_TRUE(ShownChecked(u"box"));
  Close(u"box");
  EXPECT_EQ(Journal(), before);
}

}  // namespace
