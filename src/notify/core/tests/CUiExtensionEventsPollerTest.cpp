/*
 * Runs CUiExtensionEventsPoller against a simulated engine and a clock that moves only when a test
 * advances it. A test first scripts the engine through its properties, then starts the poller with
 * a RecordingSender in place of the tray window, and finally looks for the expected calls in the
 * engine's journal text. The poll thread runs beside the test, so steps are ordered by waiting for
 * journal entries, handed events or a thread blocked on the clock, never by sleeping.
 */
#include "notify/core/CUiExtensionEventsPoller.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

std::filesystem::path ProgramFolder() {
  std::filesystem::path folder;
  // EXPECT rather than ASSERT, because an ASSERT needs a void function and this one returns the
  // folder.
  EXPECT_EQ(machine::MapWindowsPath(u"C:\\Program Files\\ZEMRO Software\\Zemro", folder), 0u);
  return folder;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search resumes one character after the last match began, so overlapping matches count too:
  // "aa" is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// What the tray window was handed, answering as told; a zero answer leaves the popup's answer to the test.
class RecordingSender {
 public:
  struct Handed {
    int32_t action;
    // Empty when the event carried a null text, which keeps that apart from an empty string.
    std::optional<std::u16string> text;
  };

  explicit RecordingSender(LRESULT answer) : answer_(answer) {}

  // The returned function captures this, so the sender must outlive the poller. The tests declare
  // the sender first, and it is therefore destroyed last.
  CUiExtensionEventsPoller::EventSender Sender() {
    return [this](const engine::UiExtensionEvent& event, ZmPopupEventHandler& handler) {
      std::lock_guard guard(mutex_);
      // The text is copied, so the record stays valid whatever becomes of the event after the
      // call.
      handed_.push_back({event.action, event.toasterText != nullptr ? std::optional<std::u16string>(event.toasterText)
                                                                    : std::nullopt});
      // Just the address of the latest handler is kept; it may be used only while that handler
      // exists.
      handler_ = &handler;
      changed_.notify_all();
      return answer_;
    };
  }

  // Blocks until `count` events were handed; the handler of the last.
  ZmPopupEventHandler& WaitForHanded(size_t count) {
    // There is no timeout: an event that is never handed over hangs the test instead of failing
    // it.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return handed_.size() >= count; });
    return *handler_;
  }

  // Returns a copy made under the lock, so a test can inspect it while the poll thread may still
  // append.
  std::vector<Handed> handed() {
    std::lock_guard guard(mutex_);
    return handed_;
  }

 private:
  LRESULT answer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Handed> handed_;
  ZmPopupEventHandler* handler_ = nullptr;
};

class CUiExtensionEventsPollerTest : public ::testing::Test {
 protected:
  void Script(const char16_t* key, const char16_t* value) {
    // A failed ASSERT in a helper leaves the helper alone; the calling test goes on.
    ASSERT_EQ(core().SetPropertyString((std::u16string(u"zemrocfg://enginesim/UiExtensions/") + key).c_str(), value),
              0u);
  }
  void Install() { Script(u"Installed", u"1"); }
  IZemroCore& core() { return engine_.Core(); }
  // Attach comes first, as it gives the poller the engine core. The result is false when the
  // engine has no extensions installed.
  bool Start(CUiExtensionEventsPoller& poller, RecordingSender& sender) {
    poller.Attach(&core(), nullptr);
    return poller.Start(sender.Sender());
  }

  // Blocks, without time passing, until the journal holds `count` of the call.
  void WaitForCalls(const std::string& call, size_t count) {
    // The added "(" keeps a longer call name that starts the same from being counted. The count
    // runs from the last ClearJournal, not from this call.
    while (Count(engine_.Journal(), call + "(") < count) {
      std::this_thread::yield();
    }
  }
  // Blocks until the poll thread waits for its next poll after the `polls`-th one.
  void WaitForPollWait(size_t polls) {
    // The journal is checked first: once poll number `polls` is logged, the wait before it has
    // ended, so the waiter seen next belongs to the wait that follows. Advancing the clock is then
    // sure to meet a waiting thread.
    WaitForCalls("GetUiExtensionEvent", polls);
    clock_.WaitForWaiters(1);
  }

  // Members are built in this order and destroyed in reverse, so the prefix exists before
  // ProgramFolder() runs for the engine, and the clock outlives the scope that installs it.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(CUiExtensionEventsPollerTest, WithoutAnEventTheNextPollComesAfterTenMinutesElseAfterTheEventsInterval) {
  struct Case {
    const char16_t* events;
    uint64_t interval;
  };
  const Case cases[] = {{u"[]", CUiExtensionEventsPoller::kIdlePollInterval},
                        {u"[{\"action\": 0, \"interval\": 5000}]", 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    Install();
    Script(u"Events", c.events);
    // The cases share one engine, so without this the calls of the first case would satisfy the
    // waits of the second.
    engine_.ClearJournal();
    RecordingSender sender(0);
    CUiExtensionEventsPoller poller;
    ASSERT_TRUE(Start(poller, sender));
    WaitForPollWait(1);
    // Advances by exactly the expected interval; had the poller chosen a longer one, the second
    // poll would not come.
    clock_.Advance(c.interval);
    WaitForCalls("GetUiExtensionEvent", 2);
    poller.Stop();
    EXPECT_TRUE(sender.handed().empty()) << "an event of kind 0 shows nothing";
  }
}

TEST_F(CUiExtensionEventsPollerTest, AnEventOfKindNoneIsReportedWithoutAnAnswer) {
  Install();
  Script(u"Events", u"[{\"action\": 0, \"interval\": 5000}]");
  RecordingSender sender(0);
  CUiExtensionEventsPoller poller;
  ASSERT_TRUE(Start(poller, sender));
  WaitForCalls("CompleteUiExtensionEvent", 1);
  poller.Stop();
  // The arguments are the event's kind, the result and the answer text. Kind 0 reports result 0,
  // whereas a popup closed without an answer reports -1.
  EXPECT_NE(engine_.Journal().find("CompleteUiExtensionEvent(0, 0, (null)) -> 0"), std::string::npos);
  EXPECT_TRUE(sender.handed().empty());
}

// Kinds 1 to 3 go to the tray window; the popup's answer, or its closing without one, is what the engine hears.
TEST_F(CUiExtensionEventsPollerTest, ThePopupsAnswerIsReportedForEachKind) {
  struct Case {
    int action;
    bool answers;
    const char* reported;
  };
  const Case cases[] = {{1, true, "CompleteUiExtensionEvent(1, 0, yes) -> 0"},
                        {2, true, "CompleteUiExtensionEvent(2, 0, yes) -> 0"},
                        {3, false, "CompleteUiExtensionEvent(3, -1, (null)) -> 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Install();
    // Turns the kind into one digit, u'0' + 2 giving u'2', so it works for kinds 0 to 9 only.
    const std::u16string event = u"[{\"action\": " + std::u16string(1, static_cast<char16_t>(u'0' + c.action)) +
                                 u", \"interval\": 5000, \"text\": \"Hello\"}]";
    Script(u"Events", event.c_str());
    engine_.ClearJournal();
    RecordingSender sender(0);
    CUiExtensionEventsPoller poller;
    ASSERT_TRUE(Start(poller, sender));
    ZmPopupEventHandler& handler = sender.WaitForHanded(1);
    EXPECT_EQ(Count(engine_.Journal(), "CompleteUiExtensionEvent("), 0u) << "nothing is reported before the answer";
    if (c.answers) {
      handler.OnResult(CString(u"yes"), 0);
    } else {
      handler.OnClosed(kPopupClosedShowError);
    }
    // The report must be seen before Stop, because stopping with a popup still open reports
    // nothing.
    WaitForCalls("CompleteUiExtensionEvent", 1);
    poller.Stop();
    EXPECT_NE(engine_.Journal().find(c.reported), std::string::npos) << engine_.Journal();
    ASSERT_EQ(sender.handed().size(), 1u);
    EXPECT_EQ(sender.handed()[0].text, std::optional<std::u16string>(u"Hello"));
  }
}

TEST_F(CUiExtensionEventsPollerTest, ATrayWindowThatAnswersItselfIsReportedAtOnce) {
  Install();
  Script(u"Events", u"[{\"action\": 3, \"interval\": 5000}]");
  // A nonzero answer means no popup will call the handler, so the poller reports without waiting
  // for one.
  RecordingSender sender(-1);
  CUiExtensionEventsPoller poller;
  ASSERT_TRUE(Start(poller, sender));
  WaitForCalls("CompleteUiExtensionEvent", 1);
  poller.Stop();
  EXPECT_NE(engine_.Journal().find("CompleteUiExtensionEvent(3, -1, (null)) -> 0"), std::string::npos);
}

TEST_F(CUiExtensionEventsPollerTest, AMethodsEventIsShownWithoutWaitingForThePoll) {
  Install();
  // Maps a method name to the event that calling it yields. No Events are scripted, so the event
  // handed over below can come only from the method.
  Script(u"Methods", u"{\"can_install_mobile_app\": {\"action\": 3, \"element\": 7, \"interval\": 5000}}");
  RecordingSender sender(-1);
  CUiExtensionEventsPoller poller;
  ASSERT_TRUE(Start(poller, sender));
  WaitForPollWait(1);
  EXPECT_EQ(poller.RunCommandAsync(u"can_install_mobile_app", u"a\tb"), 0u);
  poller.WaitForMethodCalls();
  sender.WaitForHanded(1);
  WaitForCalls("CompleteUiExtensionEvent", 1);
  poller.Stop();
  const std::string journal = engine_.Journal();
  EXPECT_NE(journal.find("CallUiExtensionMethod(can_install_mobile_app, a\tb, 0) -> 0"), std::string::npos);
  EXPECT_EQ(Count(journal, "GetUiExtensionEvent("), 1u) << "the clock never moved";
  EXPECT_NE(journal.find("CompleteUiExtensionEvent(3, -1, (null)) -> 0"), std::string::npos);
}

TEST_F(CUiExtensionEventsPollerTest, MethodsRunAlsoWhenTheEngineRefusedThePoller) {
  Script(u"Methods", u"{\"extract_zemro_cookies\": {\"action\": 0}}");
  RecordingSender sender(0);
  CUiExtensionEventsPoller poller;
  EXPECT_FALSE(Start(poller, sender));
  // Null arguments reach the engine as empty strings. The 0 returned here does not reflect the
  // engine's own answer, 1168, which shows up only in the journal.
  EXPECT_EQ(poller.RunCommandAsync(nullptr, nullptr), 0u);
  EXPECT_EQ(poller.RunCommandAsync(u"extract_zemro_cookies", u"x"), 0u);
  poller.WaitForMethodCalls();
  poller.Stop();
  const std::string journal = engine_.Journal();
  EXPECT_NE(journal.find("CallUiExtensionMethod(, , 0) -> 1168"), std::string::npos);
  EXPECT_NE(journal.find("CallUiExtensionMethod(extract_zemro_cookies, x, 0) -> 0"), std::string::npos);
  EXPECT_EQ(Count(journal, "GetUiExtensionEvent("), 0u);
}

// The extensions are checked for a reload when a wait ends more than five minutes after the last check; a wake
// counts as a check.
TEST_F(CUiExtensionEventsPollerTest, AReloadCheckComesFiveMinutesAfterTheLastCheckOrWake) {
  Install();
  Script(u"NeedsReload", u"1");
  // Timeline: poll 1 at 0 s would wait 400 s, the wake at 200 s brings poll 2 with a 150 s wait,
  // and poll 3 follows at 350 s. That is over five minutes from the start but only 150 s from the
  // wake, so no check is due yet.
  Script(u"Events", u"[{\"action\": 0, \"interval\": 400000}, {\"action\": 0, \"interval\": 150000}]");
  engine_.ClearJournal();
  RecordingSender sender(0);
  CUiExtensionEventsPoller poller;
  ASSERT_TRUE(Start(poller, sender));
  WaitForPollWait(1);
  clock_.Advance(200000);
  poller.Wake();
  WaitForPollWait(2);
  clock_.Advance(150000);
  WaitForPollWait(3);
  EXPECT_EQ(Count(engine_.Journal(), "UiExtensionsNeedReload("), 0u) << "150 s after the wake";
  // Ten idle minutes exceed the five-minute limit, so the check runs when this wait ends, and the
  // scripted NeedsReload leads to a reload.
  clock_.Advance(CUiExtensionEventsPoller::kIdlePollInterval);
  WaitForCalls("GetUiExtensionEvent", 4);
  poller.Stop();
  const std::string journal = engine_.Journal();
  EXPECT_NE(journal.find("UiExtensionsNeedReload() -> 1"), std::string::npos);
  EXPECT_NE(journal.find("ReloadUiExtensions(0) -> 0"), std::string::npos);
}

TEST_F(CUiExtensionEventsPollerTest, StoppingWhileAPopupIsOpenEndsAtOnceWithoutAReport) {
  Install();
  Script(u"Events", u"[{\"action\": 2, \"text\": \"Hi\"}]");
  engine_.ClearJournal();
  RecordingSender sender(0);
  {
    // The inner scope makes the destructor do the stopping, with no call to Stop. The sender
    // answered 0 and nobody answers the handler, so the poller is still waiting for the popup at
    // that moment.
    CUiExtensionEventsPoller poller;
    ASSERT_TRUE(Start(poller, sender));
    sender.WaitForHanded(1);
  }
  const std::string journal = engine_.Journal();
  EXPECT_EQ(Count(journal, "CompleteUiExtensionEvent("), 0u);
  EXPECT_NE(journal.find("CloseUiExtensions(0) -> 0"), std::string::npos);
}

}  // namespace
