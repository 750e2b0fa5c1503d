/*
 * Checks when the settings password gate asks for the password, what it answers and which areas it
 * then leaves open. Switches in the engine decide whether an area is protected, and the
 * application keeps a bit mask of the areas already unlocked. Tests set the switches, choose what
 * the simulated user will type or press, and call Ask. Results are 1 for open, 0 for a declined
 * prompt and 2 for a wrong password.
 */
#include "settings/SettingsPasswordGate.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GateTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/Utf.h"
#include "suite/base/Base.h"
#include "suite/settings/Settings.h"

namespace {

using gatetest::GateTest;

// The table test turns these on one by one, so a switch missing here would go unchecked for every
// area.
const std::vector<std::u16string> kProtectionSwitches{
    u"PasswordProtSettings", u"PasswordScanSettings", u"PasswordSettings", u"PasswordUI",      u"PasswordScan",
    u"PasswordUpdate",       u"PasswordChest",        u"PasswordImex",     u"PasswordFirewall"};

class SettingsPasswordGateTest : public GateTest {
 protected:
  struct Answer {
    DWORD status;
    int32_t result;
    bool prompted;
  };

  // Every area behind the password "secret".
  void ProtectEverything() const {
    SetPassword(u"secret");
    SetCommon(u"PasswordEnabled", 1);
    for (const std::u16string& setting : kProtectionSwitches) {
      SetCommon(setting, 1);
    }
  }
  // Prompts are counted before and after, as the application's list keeps growing through a test.
  // The result starts at 0, so a 1 or 2 comes from the gate.
  Answer Ask(UINT area, bool remember = false, bool quiet = false) const {
    const size_t promptsBefore = app_->prompts.size();
    int32_t result = 0;
    const DWORD status = AskSettingsPassword(*app_, &result, area, remember, quiet);
    return {status, result, app_->prompts.size() > promptsBefore};
  }
};

TEST_F(SettingsPasswordGateTest, EachAreaIsProtectedByItsOwnSettingsAndHasItsMask) {
  struct Case {
    UINT area;
    std::vector<std::u16string> settings;
    UINT mask;
  };
  // Area 405 has three switches, any one of which protects it. Areas 407 and 0 have none and are
  // never protected, though they still get the full mask.
  const Case cases[] = {
      {404, {u"PasswordProtSettings"}, 16},
      {405, {u"PasswordProtSettings", u"PasswordScanSettings", u"PasswordSettings"}, 2},
      {406, {u"PasswordSettings"}, 246},
      {408, {u"PasswordUI"}, 0xFFFF},
      {409, {u"PasswordScan"}, 8},
      {420, {u"PasswordUpdate"}, 4},
      {421, {u"PasswordScanSettings"}, 32},
      {422, {u"PasswordChest"}, 1},
      {623, {u"PasswordImex"}, 64},
      {61348, {u"PasswordFirewall"}, 128},
      {407, {}, 0xFFFF},
      {0, {}, 0xFFFF},
  };
  SetCommon(u"PasswordEnabled", 1);
  for (const Case& c : cases) {
    EXPECT_EQ(GetUnlockMask(c.area), c.mask) << c.area;
    for (const std::u16string& setting : kProtectionSwitches) {
      SetCommon(setting, 1);
      const bool listed = std::find(c.settings.begin(), c.settings.end(), setting) != c.settings.end();
      EXPECT_EQ(IsPasswordProtected(*app_, c.area), listed) << c.area << " with " << crt::Utf16ToUtf8(setting);
      // Switching it off again keeps exactly one switch on at a time, so each answer belongs to
      // that switch alone.
      SetCommon(setting, 0);
    }
    EXPECT_FALSE(IsPasswordProtected(*app_, c.area)) << c.area << " with every setting off";
  }
}

TEST_F(SettingsPasswordGateTest, WithTheMasterSwitchOffEveryAreaIsOpenWithoutAPrompt) {
  ProtectEverything();
  // The area switches all stay on, so only the master switch can explain the open answers.
  SetCommon(u"PasswordEnabled", 0);
  for (UINT area : {404u, 405u, 406u, 408u, 409u, 420u, 421u, 422u, 623u, 61348u}) {
    const Answer answer = Ask(area);
    EXPECT_EQ(answer.status, 0u) << area;
    EXPECT_EQ(answer.result, 1) << area;
    EXPECT_FALSE(answer.prompted) << area;
  }
}

TEST_F(SettingsPasswordGateTest, TheSettingsPasswordOpensEveryAreaSharingItsMaskButTheScanAndTheChest) {
  ProtectEverything();
  app_->password = u"secret";
  const Answer settings = Ask(kAreaSettings);
  EXPECT_EQ(settings.result, 1);
  EXPECT_TRUE(settings.prompted);
  EXPECT_EQ(app_->prompts.back(), u"Program settings is protected by a password. Enter the password to go on.");
  // 246 is 2 + 4 + 16 + 32 + 64 + 128, the masks of the other areas without 1 for the chest and 8
  // for the scan. It is kept although Ask passed remember as false.
  EXPECT_EQ(apptest::Context(*app_).UnlockedAreas(), 246u) << "the settings are always remembered";

  // One shared bit is enough: area 408 has mask 0xFFFF and opens although 246 does not cover all
  // of it.
  for (UINT area : {405u, 404u, 420u, 421u, 623u, 61348u, 408u}) {
    const Answer answer = Ask(area);
    EXPECT_EQ(answer.result, 1) << area;
    EXPECT_FALSE(answer.prompted) << area;
  }
  // The masks 8 and 1 share no bit with 246, so both areas still prompt, and declining gives 0
  // without changing what is unlocked.
  app_->promptVerb = u"no";
  for (UINT area : {409u, 422u}) {
    const Answer answer = Ask(area);
    EXPECT_EQ(answer.result, 0) << area;
    EXPECT_TRUE(answer.prompted) << area;
  }
  EXPECT_EQ(apptest::Context(*app_).UnlockedAreas(), 246u);
}

TEST_F(SettingsPasswordGateTest, AnAreaIsAskedAgainUnlessItWasRemembered) {
  ProtectEverything();
  app_->password = u"secret";
  EXPECT_EQ(Ask(kAreaScan).result, 1);
  EXPECT_EQ(apptest::Context(*app_).UnlockedAreas(), 0u);
  EXPECT_TRUE(Ask(kAreaScan).prompted) << "remember was off";

  // The right password adds the scan's bit, 8, only when remember is on; after that even a call
  // without remember passes with no prompt.
  EXPECT_EQ(Ask(kAreaScan, true).result, 1);
  EXPECT_EQ(apptest::Context(*app_).UnlockedAreas(), 8u);
  const Answer again = Ask(kAreaScan);
  EXPECT_FALSE(again.prompted);
  EXPECT_EQ(again.result, 1);
}

// A wrong password is an answer and not an error, so the status stays 0 and the result is 2.
// Remember is on in both calls, yet nothing gets unlocked.
TEST_F(SettingsPasswordGateTest, AWrongPasswordAnswersTwoAndSaysSoUnlessQuiet) {
  ProtectEverything();
  app_->password = u"guess";
  const Answer loud = Ask(kAreaScan, true);
  EXPECT_EQ(loud.status, 0u);
  EXPECT_EQ(loud.result, 2);
  EXPECT_EQ(app_->boxes, std::vector<std::u16string>{u"The password is not correct."});

  const Answer quiet = Ask(kAreaScan, true, true);
  EXPECT_EQ(quiet.result, 2);
  // Still the one box from the first call, so the quiet call added none.
  EXPECT_EQ(app_->boxes.size(), 1u);
  EXPECT_EQ(apptest::Context(*app_).UnlockedAreas(), 0u) << "the area stays locked";
}

TEST_F(SettingsPasswordGateTest, ThePromptIsShownOnTheSecureDesktopWithThePasswordPage) {
  ProtectEverything();
  // Calls recorded earlier would upset the count of exactly one below.
  suite::base::ClearRecordedSecureDesktopCalls();
  app_->password = u"secret";
  Ask(kAreaChest);
  const std::vector<suite::base::SecureDesktopCall> calls = suite::base::RecordedSecureDesktopCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].flags, 1u);
  EXPECT_EQ(app_->prompts,
            std::vector<std::u16string>{u"Virus chest is protected by a password. Enter the password to go on."});
}

TEST_F(SettingsPasswordGateTest, AStoppedServiceOpensEveryAreaWithoutAPrompt) {
  ProtectEverything();
  // With the service marked as stopped the gate answers as if nothing were protected, although
  // every switch is on.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ServiceStopped", 1), ERROR_SUCCESS);
  EXPECT_FALSE(IsPasswordProtected(*app_, kAreaSettings));
  const Answer answer = Ask(kAreaSettings);
  EXPECT_EQ(answer.result, 1);
  EXPECT_FALSE(answer.prompted);
}

// Passing false skips ConnectEngine, so the application has no core to ask.
class SettingsPasswordGateWithoutEngineTest : public GateTest {
 protected:
  SettingsPasswordGateWithoutEngineTest() : GateTest(false) {}
};

TEST_F(SettingsPasswordGateWithoutEngineTest, WithoutTheCoreTheAnswerIs487AndTheResultIsUntouched) {
  // The gate's own answers are 0, 1 and 2, so -1 shows whether it wrote anything.
  int32_t result = -1;
  EXPECT_EQ(AskSettingsPassword(*app_, &result, kAreaSettings, true, false), 487u);
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(IsPasswordProtected(*app_, kAreaSettings));
  EXPECT_TRUE(app_->prompts.empty());
  EXPECT_TRUE(app_->boxes.empty());
}

}  // namespace
