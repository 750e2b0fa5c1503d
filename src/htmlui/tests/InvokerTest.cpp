/*
 * Checks how the application runs sequences, texts of steps in braces. Post queues a step message
 * to the tray window, whose procedure starts the step; when a step ends, the message for the next
 * one is queued, until the sequence is released. The tests serve the queue one message at a time
 * with DispatchOne or drain it with DispatchPending. Ran shows which application commands were
 * carried out, and HasSequence which sequences still exist. The sequencer window has to be set
 * before anything is posted, because the step messages go to it.
 */
#include "htmlui/commands/Invoker.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "htmlui/ZmApp.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "notify/core/TrayWindowMessages.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tray window's part in sequences: a step message starts the step.
LRESULT TrayProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ZM_SEQUENCE_STEP) {
    // The message carries the sequence id in lParam and the window the step acts on in wParam.
    GetZmApp()->StartNext(static_cast<int32_t>(lParam), reinterpret_cast<HWND>(wParam));
    return 1;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class InvokerTest : public ::testing::Test {
 protected:
  InvokerTest() {
    app_.commandAnswer = true;
    app_.SetSequencerWindow(tray_);
  }
  ~InvokerTest() override {
    DestroyWindow(pageWindow_);
    DestroyWindow(tray_);
    // Messages left in the queue by a test that stops halfway must not start steps in a later one.
    win32::testing::DiscardPending();
  }

  // Serves the next queued message; false when there is none.
  static bool DispatchOne() {
    MSG message;
    // The null window handle takes messages for any window of this thread, so tray and page window
    // are both served.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      return false;
    }
    DispatchMessageW(&message);
    return true;
  }
  // The verbs of the application commands run so far.
  std::vector<std::u16string> Ran() const {
    std::vector<std::u16string> verbs;
    for (const std::u16string& text : app_.Calls(u"runCommand")) {
      // Parsing the recorded text leaves the verb alone, so app:first is listed as first.
      verbs.push_back(ZmHtm_Command(text).GetVerbText());
    }
    return verbs;
  }

  // The static makes the class register once per process, since a class name cannot be registered
  // again while it is in use. Both windows of the fixture share it, and so the tray procedure too.
  static HWND MakeWindow() {
    static const ATOM atom = [] {
      WNDCLASSEXW windowClass;
      windowClass.lpfnWndProc = &TrayProcedure;
      windowClass.lpszClassName = u"invoker test tray";
      return RegisterClassExW(&windowClass);
    }();
    return CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }

  // The clock and the prefix come before the application, so they are in place when it is built
  // and outlast it when the members are destroyed in reverse.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::RecordingApp app_;
  HWND tray_ = MakeWindow();
  // A window the steps act on.
  HWND pageWindow_ = MakeWindow();
};

TEST_F(InvokerTest, EachStepStartsOnItsOwnStepMessageAfterThePreviousOneEnded) {
  app_.Post(u"{app:first}{app:second}", nullptr, nullptr, nullptr);
  // Post itself runs nothing: the first step waits for its message like the others.
  EXPECT_THAT(Ran(), IsEmpty());
  ASSERT_TRUE(DispatchOne());
  EXPECT_THAT(Ran(), ElementsAre(u"first"));
  EXPECT_TRUE(app_.HasSequence(0));
  ASSERT_TRUE(DispatchOne());
  EXPECT_THAT(Ran(), ElementsAre(u"first", u"second"));
  // The end of the last step releases the sequence, and no further message is queued.
  EXPECT_FALSE(app_.HasSequence(0));
  EXPECT_FALSE(DispatchOne());
}

TEST_F(InvokerTest, StepMessageGoesToTheTrayWithTheWindowTheStepActsOn) {
  app_.Post(u"{app:first}{app:second}", pageWindow_, nullptr, nullptr);
  MSG message;
  // PM_NOREMOVE only looks at the message, which stays queued for DispatchOne below.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.hwnd, tray_);
  EXPECT_EQ(message.message, WM_ZM_SEQUENCE_STEP);
  EXPECT_EQ(reinterpret_cast<HWND>(message.wParam), pageWindow_);
  EXPECT_EQ(message.lParam, 0);
  ASSERT_TRUE(DispatchOne());
  // An application step hands its own window on to the next step.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(reinterpret_cast<HWND>(message.wParam), pageWindow_);
}

TEST_F(InvokerTest, SequenceIdsCountFromZero) {
  app_.Post(u"{app:a}", nullptr, nullptr, nullptr);
  app_.Post(u"{app:b}", nullptr, nullptr, nullptr);
  EXPECT_TRUE(app_.HasSequence(0));
  EXPECT_TRUE(app_.HasSequence(1));
  win32::testing::DispatchPending();
  // Ids are not reused: sequences 0 and 1 have ended by now, yet the next one gets 2.
  app_.Post(u"{app:c}", nullptr, nullptr, nullptr);
  EXPECT_TRUE(app_.HasSequence(2));
}

TEST_F(InvokerTest, NewerPageLoadCancelsOlderSequencesThatStillLoadPages) {
  app_.Post(u"{app:first}{load_page:page_scan}{app:after}", nullptr, nullptr, nullptr);
  app_.Post(u"{app:unrelated}{app:more}", nullptr, nullptr, nullptr);
  ASSERT_TRUE(DispatchOne());  // the first step of the older sequence
  app_.Post(u"{load_page:page_update}", nullptr, nullptr, nullptr);
  win32::testing::DispatchPending();
  // Sequence 0 still had load_page ahead when sequence 2 was posted, so it was cancelled and after
  // never ran. Sequence 1 loads no page and ran to its end.
  EXPECT_THAT(Ran(), ElementsAre(u"first", u"unrelated", u"more"));
  EXPECT_FALSE(app_.HasSequence(0));
  // The newer sequence's page step has no main window to load into, so it is still waiting.
  EXPECT_TRUE(app_.HasSequence(2));
}

TEST_F(InvokerTest, CancelledSequenceIsReleasedAtItsNextStepMessage) {
  app_.Post(u"{load_page:page_scan}", nullptr, nullptr, nullptr);
  app_.Post(u"{load_page:page_update}", nullptr, nullptr, nullptr);
  // Cancelling does not remove the sequence at once. It exists until its queued message is served,
  // which is the first in the queue here.
  EXPECT_TRUE(app_.HasSequence(0));
  ASSERT_TRUE(DispatchOne());
  EXPECT_FALSE(app_.HasSequence(0));
  EXPECT_TRUE(app_.HasSequence(1));
}

TEST_F(InvokerTest, SequenceDoesNotCancelItselfOrSequencesWithoutPageLoads) {
  app_.Post(u"{app:stay}{app:longer}", nullptr, nullptr, nullptr);
  app_.Post(u"{load_page:page_a}{load_page:page_b}", nullptr, nullptr, nullptr);
  win32::testing::DispatchPending();
  EXPECT_THAT(Ran(), ElementsAre(u"stay", u"longer"));
  // Its own second page load does not cancel it. It waits at page_a, as there is no main window to
  // load into.
  EXPECT_TRUE(app_.HasSequence(1));
}

// The verbs in ran are those expected in order, up to the step that ends the sequence.
struct StepCase {
  const char16_t* text;
  std::vector<std::u16string> ran;
};

class InvokerStepTextTest : public InvokerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(InvokerStepTextTest, RunsTheStepsTheTextHolds) {
  app_.Post(GetParam().text, nullptr, nullptr, nullptr);
  win32::testing::DispatchPending();
  EXPECT_EQ(Ran(), GetParam().ran);
  // However the text ends, early or with no step at all, no sequence may be left over.
  EXPECT_FALSE(app_.HasSequence(0));
}

INSTANTIATE_TEST_SUITE_P(Texts, InvokerStepTextTest,
                         ::testing::Values(StepCase{u"{app:one}{app:two}{app:three}", {u"one", u"two", u"three"}},
                                           // Text outside the braces is no step.
                                           StepCase{u"before{app:one} between {app:two}after", {u"one", u"two"}},
                                           // An unclosed last step runs to the end of the text.
                                           StepCase{u"{app:one}{app:two", {u"one", u"two"}},
                                           // A step that cannot run ends its sequence.
                                           StepCase{u"{}{app:two}", {}},
                                           StepCase{u"{app:one}{app}{app:three}", {u"one"}},
                                           StepCase{u"no braces at all", {}}));

TEST_F(InvokerTest, LongStepRunsWithItsFirstCharactersOnly) {
  // The verb alone is as long as the limit, so the prefix app: and the ending tail take the step 8
  // characters over it.
  const std::u16string verb(Invoker::kMaxStepLength, u'v');
  const std::u16string text = u"{app:" + verb + u"tail}{app:next}";
  app_.Post(text.c_str(), nullptr, nullptr, nullptr);
  win32::testing::DispatchPending();
  ASSERT_EQ(Ran().size(), 2u);
  // The limit counts the whole step, so the 4 characters of app: leave room for kMaxStepLength - 4
  // of the verb. The cut-off rest is skipped up to the brace, and the next step runs whole.
  EXPECT_EQ(Ran()[0], verb.substr(0, Invoker::kMaxStepLength - 4));
  EXPECT_EQ(Ran()[1], u"next");
}

TEST_F(InvokerTest, CompletionOfAnotherVerbFinishesNothing) {
  app_.Post(u"{behavior:ZmBehav_Missing:go}{app:after}", nullptr, nullptr, nullptr);
  win32::testing::DispatchPending();
  app_.Finished(0, u"other", nullptr);
  // The verb does not match the step being waited for, so no next step is queued and the sequence
  // goes on waiting.
  EXPECT_FALSE(DispatchOne());
  EXPECT_TRUE(app_.HasSequence(0));
  // The behaviour step never reports itself; whoever ran it reports it with its verb.
  app_.Finished(0, u"ZmBehav_Missing", nullptr);
  win32::testing::DispatchPending();
  EXPECT_THAT(Ran(), ElementsAre(u"after"));
  EXPECT_FALSE(app_.HasSequence(0));
}

TEST_F(InvokerTest, MissingTextQueuesNothing) {
  app_.Post(nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(app_.HasSequence(0));
  EXPECT_FALSE(DispatchOne());
}

}  // namespace
