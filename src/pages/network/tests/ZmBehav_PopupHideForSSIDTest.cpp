/*
 * Drives the toaster's check box and reads back the '$'-separated list of excluded networks it
 * edits. Each test stores a list, shows a toaster page, then either hands a press straight to the
 * behavior or clicks through the page, and compares the stored text. The page has to be shown
 * before a press, because the press looks its box up there.
 */
#include "pages/network/ZmBehav_PopupHideForSSID.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/interfaces/SettingNames.h"
#include "hlengine/testing/TestInput.h"
#include "notify/core/TunnelixSsidFilter.h"
#include "pages/testing/GatedPageTest.h"
#include "suite/settings/Settings.h"

namespace {

// The name goes into the markup unescaped, so a row can pass character entities and have the page
// hold the decoded text. The second ssid span is there to be ignored: its text must not turn up in
// a stored list.
std::string Toaster(const std::string& networkName, bool ticked) {
  return std::string("<div id='toaster'><widget type='checkbox' id='hide' class='disable_for_ssid'") +
         (ticked ? " checked" : "") +
         " style='behavior: checkbox ZmBehav_PopupHideForSSID'>Not on <span class='ssid'>" + networkName +
         "</span> <span class='ssid'>second</span></widget><button id='other'>other</button></div>";
}

class ZmBehav_PopupHideForSSIDTest : public pagetest::GatedPageTest {
 protected:
  ZmBehav_PopupHideForSSIDTest() {
    auto behavior = std::make_unique<ZmBehav_PopupHideForSSID>(app_);
    // Taken before the move below, which leaves the unique_ptr empty.
    behavior_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
  }
  void Store(const char16_t* list) const {
    if (list != nullptr) {
      ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kTunnelixToasterExcludedSsids, list), 0u);
    }
  }
  static std::u16string Stored() {
    std::u16string text(4096, u'\0');
    if (kdw::settings::GetProperty(settings_keys::kTunnelixToasterExcludedSsids, text.data(), 4096) != 0) {
      return u"<unset>";
    }
    // Cuts the 4096-unit buffer at its first zero; compared whole, the zero padding would make
    // each comparison fail.
    return text.c_str();
  }
  // The box's state set directly, so the press is seen with the state the test names.
  BOOL Press(bool ticked, UINT cmd = BUTTON_PRESS | SINKING, const char* target = "#hide") {
    htmlayout::dom::element box = Find("#hide");
    constexpr UINT kChecked = STATE_CHECKED;
    // The first argument names the bits to set, the second those to clear, so exactly one of them
    // carries the checked bit.
    box.set_state(ticked ? kChecked : 0, ticked ? 0 : kChecked);
    BEHAVIOR_EVENT_PARAMS event{};
    event.cmd = cmd;
    event.heTarget = Find(target);
    event.he = box;
    return behavior_->handle_event(box, event);
  }

  ZmBehav_PopupHideForSSID* behavior_ = nullptr;
};

TEST_F(ZmBehav_PopupHideForSSIDTest, APressAddsTheNameWhenClearAndRemovesItWhenTicked) {
  struct Row {
    const char* what;
    const char16_t* stored;  // null (first row only): never written
    const char* name;
    bool ticked;
    const char16_t* after;
  };
  // The first row must stay first: a later null would find the list the row before it left behind.
  // An unchanged list keeps its text, doubled separators included, while a change rewrites it:
  // removing "home" from "a$$home$b" drops the empty entry too and ends each name with a
  // separator, giving "a$b$".
  const Row rows[] = {
      {"added to a list never written", nullptr, "home", false, u"home$"},
      {"added once", u"cafe$", "home", false, u"cafe$home$"},
      {"already there writes nothing", u"home$$cafe", "home", false, u"home$$cafe"},
      {"removed", u"a$$home$b", "home", true, u"a$b$"},
      {"not there to remove", u"cafe", "home", true, u"cafe"},
      {"compared raw", u"cafe$", "&lt;b&gt;", false, u"cafe$<b>$"},
      {"an empty name changes nothing", u"cafe", "", false, u"cafe"},
      {"a name holding the separator is never added", u"cafe", "a$b", false, u"cafe"},
      {"nor removed", u"a$b$", "a$b", true, u"a$b$"},
  };
  for (const Row& row : rows) {
    Store(row.stored);
    Show(Toaster(row.name, row.ticked));
    // Taken even when the list stays as it was, as with an empty name.
    EXPECT_TRUE(Press(row.ticked)) << row.what;
    EXPECT_EQ(Stored(), row.after) << row.what;
  }
}

TEST_F(ZmBehav_PopupHideForSSIDTest, OtherEventsAndOtherElementsGoToTheBase) {
  Store(u"cafe$");
  Show(Toaster("home", false));
  // In turn: a press without the sinking flag, a sinking click, and sinking presses aimed at a
  // child and at the parent of the box.
  EXPECT_FALSE(Press(false, BUTTON_PRESS));
  EXPECT_FALSE(Press(false, BUTTON_CLICK | SINKING));
  EXPECT_FALSE(Press(false, BUTTON_PRESS | SINKING, "span.ssid"));
  EXPECT_FALSE(Press(false, BUTTON_PRESS | SINKING, "#toaster"));
  EXPECT_EQ(Stored(), u"cafe$");
}

TEST_F(ZmBehav_PopupHideForSSIDTest, TwoClicksOnTheBoxAddThenRemoveTheNetwork) {
  Store(u"cafe$");
  Show(Toaster("home", false));
  // The press arrives while the box still shows its old state, so a clear box adds the name and
  // then ends up ticked.
  hlengine::testing::Click(Find("#hide"));
  EXPECT_TRUE(Checked("#hide"));
  EXPECT_EQ(Stored(), u"cafe$home$");
  EXPECT_TRUE(IsSsidExcludedFromTunnelixToasters(u"home"));
  hlengine::testing::Click(Find("#hide"));
  EXPECT_FALSE(Checked("#hide"));
  EXPECT_EQ(Stored(), u"cafe$");
}

TEST_F(ZmBehav_PopupHideForSSIDTest, WithoutTheEngineNothingIsWrittenAndThePressIsStillTaken) {
  Store(u"cafe$");
  Show(Toaster("home", false));
  // Cleared after the page is up, so that just the press meets the missing engine; the list is
  // still read through the settings calls.
  app_.core = nullptr;
  EXPECT_TRUE(Press(false));
  EXPECT_EQ(Stored(), u"cafe$");
}

}  // namespace
