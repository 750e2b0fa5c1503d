/*
 * Checks a check box bound to the web shield's URL blocking against a simulated engine. Tests
 * store a value, show the page so that the box loads it, and click; they then compare the box, the
 * stored value, the engine's journal, and the prompts and message boxes the app recorded. A value
 * must be stored before the page is shown, since the box reads it on attaching.
 */
#include "pages/password/ZmBehav_GA.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hlengine/testing/TestInput.h"
#include "pages/testing/GatedPageTest.h"

namespace {

constexpr char kPage[] = "<input type='checkbox' id='url_blocking' style='behavior: checkbox ZmBehav_GA'>";
constexpr const char16_t* kWebShield = u"WebShield";
constexpr const char16_t* kUrlBlocking = u"zemrocfg://WebShield/WebScanner/URLBlocking";
constexpr const char* kReload = "Provider(WebShield)::ReloadSettings()";

class ZmBehav_GATest : public pagetest::GatedPageTest {
 protected:
  ZmBehav_GATest() {
    auto behavior = std::make_unique<ZmBehav_GA>(app_);
    // Kept so that a test can call the behavior directly; it must be read before the pointer is
    // moved away.
    behavior_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    SetInt(u"zemrocfg://enginesim/Providers/WebShield", 3);
  }
  void SetBlocking(const char16_t* value) const {
    ASSERT_EQ(engine_.Core().SetProviderPropertyString(kWebShield, kUrlBlocking, value), 0u);
  }
  std::u16string Blocking() const {
    // The buffer is cut at its first zero on return, and a failed read gives a marker that no test
    // stores as a value.
    std::u16string text(4000, u'\0');
    if (engine_.Core().GetProviderPropertyString(kWebShield, kUrlBlocking, text.data(), 4000) != 0) {
      return u"<unset>";
    }
    return text.c_str();
  }
  // A click on the box, which turns it over and then runs the switch.
  void Click() {
    // Drops what the setup wrote, so the journal checks after a click see that click's calls
    // alone.
    engine_.ClearJournal();
    hlengine::testing::Click(Find("#url_blocking"));
  }

  ZmBehav_GA* behavior_ = nullptr;
};

TEST_F(ZmBehav_GATest, OnlyTheTextZeroShowsBlockingOff) {
  struct Row {
    const char16_t* stored;
    bool checked;
  };
  // The page is shown anew for each row, because the value is loaded when the behavior attaches.
  // Anything but "0" ticks the box, even an empty text or "00".
  for (const Row& row : {Row{u"0", false}, Row{u"1", true}, Row{u"x", true}, Row{u"", true}, Row{u"00", true}}) {
    SetBlocking(row.stored);
    Show(kPage);
    EXPECT_EQ(Checked("#url_blocking"), row.checked) << crt::Utf16ToUtf8(row.stored);
  }
}

TEST_F(ZmBehav_GATest, ASettingThatCannotBeReadLeavesTheBoxAsThePageDrewIt) {
  // Both drawings are needed: with one alone, a behavior that forced that same state would pass
  // too.
  for (const bool drawnChecked : {false, true}) {
    Show(drawnChecked ? "<input type='checkbox' id='url_blocking' checked style='behavior: checkbox ZmBehav_GA'>"
                      : kPage);
    EXPECT_EQ(Checked("#url_blocking"), drawnChecked);
  }
}

TEST_F(ZmBehav_GATest, AnAllowedChangeIsWrittenAndTheWebShieldReloadsIt) {
  SetBlocking(u"1");
  Show(kPage);
  Click();
  EXPECT_FALSE(Checked("#url_blocking"));
  EXPECT_EQ(Blocking(), u"0");
  EXPECT_TRUE(Journaled(kReload)) << engine_.Journal();
  // The second click goes back from "0" to "1", so both written values are seen, each with its own
  // reload.
  Click();
  EXPECT_TRUE(Checked("#url_blocking"));
  EXPECT_EQ(Blocking(), u"1");
  EXPECT_TRUE(Journaled(kReload));
  EXPECT_TRUE(app_.prompts.empty());
  EXPECT_TRUE(app_.boxes.empty());
}

TEST_F(ZmBehav_GATest, TheShieldSettingsPasswordIsAskedOnceAndRemembered) {
  SetBlocking(u"1");
  Protect(u"PasswordProtSettings");
  app_.password = u"secret";
  Show(kPage);
  Click();
  EXPECT_EQ(Blocking(), u"0");
  ASSERT_EQ(app_.prompts.size(), 1u);
  EXPECT_EQ(app_.prompts[0], u"Shield settings is protected by a password. Enter the password to go on.");
  EXPECT_EQ(app_.unlockedAreas, 2u);
  // The unlock from the first click still holds, so this one is written with the prompt count left
  // at one.
  Click();
  EXPECT_EQ(Blocking(), u"1");
  EXPECT_EQ(app_.prompts.size(), 1u);
}

TEST_F(ZmBehav_GATest, ARefusedChangeTurnsTheBoxBackAndWritesNothing) {
  struct Row {
    const char* what;
    const char16_t* password;
    const char16_t* verb;
    std::vector<std::u16string> boxes;
  };
  const Row rows[] = {
      {"a wrong password", u"guess", u"yes", {u"The password is not correct."}},
      {"a cancelled prompt", u"secret", u"no", {}},
  };
  Protect(u"PasswordSettings");
  for (const Row& row : rows) {
    // Both stored values are tried, so turning back is seen in each direction: "0" has to return
    // to clear and "1" to ticked.
    for (const char16_t* stored : {u"0", u"1"}) {
      SetBlocking(stored);
      Show(kPage);
      const bool before = Checked("#url_blocking");
      app_.password = row.password;
      app_.promptVerb = row.verb;
      // Emptied each round, because the expected boxes are those of a single click.
      app_.boxes.clear();
      Click();
      EXPECT_EQ(Checked("#url_blocking"), before) << row.what;
      EXPECT_EQ(Blocking(), stored) << row.what;
      // The write made by SetBlocking does not count here, as Click clears the journal first.
      EXPECT_FALSE(Journaled("SetProviderPropertyString")) << row.what;
      EXPECT_FALSE(Journaled(kReload)) << row.what;
      EXPECT_EQ(app_.boxes, row.boxes) << row.what << ": the gate itself stays quiet";
    }
  }
  // A refusal must leave no area unlocked, or the next round would pass without a prompt.
  EXPECT_EQ(app_.unlockedAreas, 0u);
}

TEST_F(ZmBehav_GATest, WithoutTheEngineTheSwitchDoesNothing) {
  SetBlocking(u"1");
  Show(kPage);
  // Only the app's pointer goes; the simulated engine lives on, so the stored value can still be
  // read below.
  app_.core = nullptr;
  EXPECT_FALSE(behavior_->OnCommand(u"url_blocking", Find("#url_blocking"), Find("#url_blocking")));
  EXPECT_EQ(Blocking(), u"1");
}

}  // namespace
