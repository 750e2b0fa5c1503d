// Whether the mobile application may be installed: the engine's UI extension answers through an event and a
// setting, or the call gives up after its time.

#include "browser/bridge/MobileAppFunctions.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTesting.h"
#include "win32/Event.h"
#include "win32/Win32.h"

namespace bridgetest {
namespace {

// Checks CanInstallMobileApp, which gets a text, an event name and the URL of an answer setting.
// The test's host plays the extension: its fields choose whether it starts, whether it signals and
// which number it writes, and extensionRuns records the starts. Waiting is measured on clock_, so
// the timeout is stepped through by hand.
constexpr char16_t kAnswerUrl[] = u"zemrocfg://zemro5/Common/MobileAppAnswer";
constexpr char16_t kEvent[] = u"ZemroMobileAppAnswer_1";

class MobileAppFunctionsTest : public BridgeTest {
 protected:
  CefRefPtr<CefListValue> Ask(const char16_t* eventName = kEvent, const char16_t* answerUrl = kAnswerUrl) {
    return Call(u"CanInstallMobileApp", {u"android", eventName, answerUrl});
  }
  static bool EventExists(const char16_t* name) {
    // Opening succeeds only while the event exists. The handle must be closed again, as an open
    // handle would itself keep the event alive and spoil a later check.
    const HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, name);
    if (event != nullptr) {
      CloseHandle(event);
    }
    return event != nullptr;
  }
};

TEST_F(MobileAppFunctionsTest, AnyOtherNumberOfArgumentsIsZeroAtOnce) {
  EXPECT_EQ(Call(u"CanInstallMobileApp", {u"android", kEvent})->GetInt(0), 0);
  EXPECT_EQ(Call(u"CanInstallMobileApp", nullptr)->GetInt(0), 0);
  EXPECT_EQ(Call(u"CanInstallMobileApp", {u"a", u"b", u"c", u"d"})->GetInt(0), 0);
  EXPECT_TRUE(host_.extensionRuns.empty());
}

TEST_F(MobileAppFunctionsTest, TheExtensionsAnswerIsTheSettingItWroteBeforeSignalling) {
  host_.extensionAnswers = true;
  host_.extensionAnswer = 1;
  const CefRefPtr<CefListValue> results = Ask();
  ASSERT_EQ(results->GetSize(), 1u);
  EXPECT_EQ(results->GetInt(0), 1);
  // The three page arguments reach the extension as one text joined by tabs.
  const std::vector<ExtensionRun> expected = {
      {u"can_install_mobile_app", u"android\tZemroMobileAppAnswer_1\tzemrocfg://zemro5/Common/MobileAppAnswer"}};
  EXPECT_EQ(host_.extensionRuns, expected);
  EXPECT_FALSE(EventExists(kEvent)) << "the event goes with the call";
}

TEST_F(MobileAppFunctionsTest, WithoutSignalTheCallGivesUpAfterFiveSecondsOnTheClock) {
  OpenWindow();
  CefRefPtr<CefListValue> results;
  std::atomic<bool> answered = false;
  std::thread page([&] {
    results = Ask();
    answered = true;
  });
  // The clock may move only once the call is waiting. Advanced earlier, the time would pass before
  // the wait began and the call would not end.
  clock_.WaitForWaiters(1);
  EXPECT_EQ(host_.extensionRuns.size(), 1u);
  clock_.Advance(kMobileAppAnswerMilliseconds - 1);
  // One millisecond before the limit the call must be waiting again, so that the check of answered
  // does not merely run ahead of the other thread.
  clock_.WaitForWaiters(1);
  EXPECT_FALSE(answered);
  clock_.Advance(1);
  page.join();
  // Read after join, which orders it behind the other thread's write to results.
  EXPECT_EQ(results->GetInt(0), 0);
}

TEST_F(MobileAppFunctionsTest, AnExtensionThatDoesNotStartIsZeroWithoutWaiting) {
  // A start result other than 0 counts as not started. The clock is not advanced here, so the call
  // must return without the timeout.
  host_.extensionStart = 5;
  EXPECT_EQ(Ask()->GetInt(0), 0);
  EXPECT_EQ(host_.extensionRuns.size(), 1u);
}

TEST_F(MobileAppFunctionsTest, ABadEventNameOrAnswerUrlIsZeroAndMakesNoEvent) {
  // The extension would answer 1, so each 0 below comes from the refusal of the name or URL.
  host_.extensionAnswers = true;
  host_.extensionAnswer = 1;
  for (const char16_t* bad : {u"Global\\Zemro", u"", u"name with blanks"}) {
    EXPECT_EQ(Ask(bad)->GetInt(0), 0);
    EXPECT_FALSE(EventExists(bad));
  }
  EXPECT_EQ(Ask(kEvent, u"zemrocfg://zemro5/Common/Key\r\n")->GetInt(0), 0);
  EXPECT_TRUE(host_.extensionRuns.empty());
}

}  // namespace
}  // namespace bridgetest
