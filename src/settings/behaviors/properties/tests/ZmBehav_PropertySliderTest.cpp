/*
 * Drives a slider behaviour by hand on a fixture page and checks which level a mouse event picks,
 * which LEDs light and how many change events go out. The fixture loads a language module so that
 * level descriptions can be looked up, then hooks a recorder onto the main row. Tests call the
 * mouse handler or set a value directly, then read back the value, the lit pattern and the
 * neighbouring elements. Posted changes reach the recorder once the message queue has been pumped.
 */
#include "settings/behaviors/properties/ZmBehav_PropertySlider.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "PropertyPage.h"
#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/testing/MessagePump.h"

namespace {

using settings::testing::CallGetValue;
using settings::testing::CallSetValue;
using settings::testing::PropertyPage;

// Notes the command of a behaviour event in the vector passed as the tag. Returning FALSE leaves
// the event untaken, so recording does not change how it travels on.
BOOL RecordBehaviorEvent(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  if (group == HANDLE_BEHAVIOR_EVENT) {
    static_cast<std::vector<UINT>*>(tag)->push_back(static_cast<BEHAVIOR_EVENT_PARAMS*>(record)->cmd);
  }
  return FALSE;
}

class ZmBehav_PropertySliderTest : public adaptertest::AdapterTest {
 protected:
  // The module must lie in the host folder before Load, which is given the Windows path of the
  // copied file. The recorder can point at posted_ because members are constructed before this
  // body runs.
  ZmBehav_PropertySliderTest() {
    const std::filesystem::path folder = HostProgramFolder() / "1033";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(ZM_PROPERTY_TEST_MODULES) / "language.dll",
                               folder / "UILangRes.dll");
    htmlui::ResourceModules().language.Load(
        (std::u16string(apptest::kProgramFolder) + u"\\1033\\UILangRes.dll").c_str());
    page_.Find(u"row").attach_event_handler(&RecordBehaviorEvent, &posted_, HANDLE_BEHAVIOR_EVENT);
  }
  ~ZmBehav_PropertySliderTest() override { htmlui::ResourceModules().language.Free(); }

  htmlayout::dom::element Led(std::u16string_view row, UINT index) const { return page_.Find(row).child(index); }
  // Calls the handler directly, without a window message. The LED index is zero-based, so index 2
  // aims at level 3 of the main row.
  BOOL Mouse(std::u16string_view row, UINT led, UINT event, UINT buttons = 0) {
    return slider_.on_mouse(page_.Find(row), Led(row, led), event, POINT{}, buttons, 0);
  }
  // The LEDs lit, as "x" for lit and "." for dark.
  std::string Lit(std::u16string_view row) const {
    std::string lit;
    for (UINT k = 0; k < page_.Find(row).children_count(); ++k) {
      lit += Led(row, k).get_state(STATE_CHECKED) ? 'x' : '.';
    }
    return lit;
  }
  std::u16string Level(std::u16string_view row) { return CallGetValue(slider_, page_.Find(row)); }
  // Change events are queued, so the queue is pumped before counting. posted_ is not cleared,
  // which makes the result a running total for the test.
  size_t Posted() {
    win32::testing::DispatchPending();
    return static_cast<size_t>(std::count(posted_.begin(), posted_.end(), kValueChangedEvent));
  }
  // The presence of the attribute decides; its value plays no part.
  bool Hidden(std::u16string_view id) const { return page_.Find(id).get_attribute("hidden") != nullptr; }

  PropertyPage page_{"slider.htm"};
  ZmBehav_PropertySlider slider_;
  std::vector<UINT> posted_;
};

TEST_F(ZmBehav_PropertySliderTest, AClickOnTheThirdLedPicksLevelThreeLightsThreeAndPostsTheChange) {
  EXPECT_EQ(Mouse(u"row", 2, MOUSE_UP), FALSE) << "the engine goes on with the click";
  EXPECT_EQ(Level(u"row"), u"3");
  EXPECT_EQ(Lit(u"row"), "xxx..");
  EXPECT_EQ(Posted(), 1u);
  EXPECT_EQ(page_.Find(u"desc").text(), u"Loud and clear") << "the string named by volume_level_3_vol_desc";
}

TEST_F(ZmBehav_PropertySliderTest, ADragOverTheLitLedPostsEachMoveWithoutRewritingTheLevel) {
  ASSERT_TRUE(CallSetValue(slider_, page_.Find(u"row"), u"2"));
  // "02" and "2" are the same number but different text, so a handler that wrote the level again
  // would be caught. LED index 1 stands for level 2, the level already set.
  page_.Find(u"row").set_attribute("level", u"02");
  EXPECT_EQ(Mouse(u"row", 1, MOUSE_MOVE, MAIN_MOUSE_BUTTON), TRUE);
  EXPECT_EQ(Mouse(u"row", 1, MOUSE_MOVE, MAIN_MOUSE_BUTTON), TRUE);
  EXPECT_EQ(Level(u"row"), u"02") << "not rewritten";
  EXPECT_EQ(Posted(), 2u);
  // Index 3 is level 4, a real change, so the attribute is rewritten this time and the running
  // total goes from 2 to 3.
  EXPECT_EQ(Mouse(u"row", 3, MOUSE_MOVE, MAIN_MOUSE_BUTTON), TRUE);
  EXPECT_EQ(Level(u"row"), u"4");
  EXPECT_EQ(Lit(u"row"), "xxxx.");
  EXPECT_EQ(Posted(), 3u);
}

TEST_F(ZmBehav_PropertySliderTest, OnlyAnUpOrAMainButtonDragOverALedOfAWritableRowPicks) {
  struct Case {
    const char* label;
    bool readOnly;
    UINT led;
    UINT event;
    UINT buttons;
  };
  // The cases aim at index 3, which would pick level 4, while the row starts at level 1. A wrongly
  // accepted event therefore shows in the level.
  const Case cases[] = {
      {"read_only click", true, 3, MOUSE_UP, 0},
      {"read_only drag", true, 3, MOUSE_MOVE, MAIN_MOUSE_BUTTON},
      {"move without a button", false, 3, MOUSE_MOVE, 0},
      {"drag with both buttons", false, 3, MOUSE_MOVE, MAIN_MOUSE_BUTTON | PROP_MOUSE_BUTTON},
      {"mouse down", false, 3, MOUSE_DOWN, MAIN_MOUSE_BUTTON},
  };
  for (const Case& c : cases) {
    if (c.readOnly) {
      // An empty value is enough to make the row read-only.
      page_.Find(u"row").set_attribute("read_only", u"");
    } else {
      page_.Find(u"row").remove_attribute("read_only");
    }
    EXPECT_EQ(Mouse(u"row", c.led, c.event, c.buttons), FALSE) << c.label;
    EXPECT_EQ(Level(u"row"), u"1") << c.label;
  }
  // The last case left the row writable, so this refusal comes from the target alone.
  EXPECT_EQ(slider_.on_mouse(page_.Find(u"row"), page_.Find(u"desc"), MOUSE_UP, POINT{}, 0, 0), FALSE);
  EXPECT_EQ(Level(u"row"), u"1") << "a target that is no LED";
  EXPECT_EQ(Posted(), 0u);
}

TEST_F(ZmBehav_PropertySliderTest, NoneInCapitalsShowsTheCustomPanelAndALevelBackHidesIt) {
  ASSERT_TRUE(CallSetValue(slider_, page_.Find(u"row"), u"NONE"));
  EXPECT_FALSE(Hidden(u"custom"));
  EXPECT_TRUE(Hidden(u"row"));
  EXPECT_TRUE(Hidden(u"desc"));
  ASSERT_TRUE(CallSetValue(slider_, page_.Find(u"row"), u"2"));
  EXPECT_TRUE(Hidden(u"custom"));
  EXPECT_FALSE(Hidden(u"row"));
  EXPECT_FALSE(Hidden(u"desc"));
  EXPECT_EQ(Lit(u"row"), "xx...");
}

TEST_F(ZmBehav_PropertySliderTest, LevelsLightTheirLedsByValOrNumber) {
  struct Case {
    const char16_t* row;
    const char16_t* level;
    const char* lit;
    const char16_t* description;
  };
  // The valued row has three LEDs. Its "mid" is found by val and "2" by position, and both light
  // two; "loud" matches neither, so the row stays dark. On the main row an unknown level is
  // described as "0", while 2 and 5 are described by their own number. A null description means
  // that the text is not checked.
  const Case cases[] = {
      {u"valued", u"mid", "xx.", nullptr}, {u"valued", u"2", "xx.", nullptr}, {u"valued", u"loud", "...", nullptr},
      {u"row", u"loud", ".....", u"0"},    {u"row", u"2", "xx...", u"2"},     {u"row", u"5", "xxxxx", u"5"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CallSetValue(slider_, page_.Find(c.row), c.level));
    EXPECT_EQ(Lit(c.row), c.lit) << crt::Utf16ToUtf8(c.level);
    if (c.description != nullptr) {
      EXPECT_EQ(page_.Find(u"desc").text(), c.description) << crt::Utf16ToUtf8(c.level);
    }
  }
  Mouse(u"valued", 2, MOUSE_UP);
  EXPECT_EQ(Level(u"valued"), u"high") << "a LED's val is its level";
}

TEST_F(ZmBehav_PropertySliderTest, WithoutALevelTheValueIsUnansweredAndNothingLights) {
  // The bare row has no level to report, which must differ from reporting an empty one.
  EXPECT_EQ(Level(u"bare"), u"(unanswered)");
  slider_.refreshLeds(page_.Find(u"bare"));
  EXPECT_EQ(Lit(u"bare"), "..");
}

}  // namespace
