/*
 * Exercises the popup manager's decision to show, queue or drop a request, the release of queued
 * requests over time, and what a remote content dialog reports to its requester. The fixture puts
 * a manual clock, a set input time and a fake host under the manager, so the timing rules depend
 * on numbers the tests choose. The recording handler shares the host's event list, which makes the
 * order of tracking and callbacks part of what is compared. The last tests count live request
 * objects to pin down who owns a queued copy.
 */
#include "notify/core/ZmPopupManager.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakePopupHost.h"
#include "FakeToaster.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "notify/core/PopupTimers.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "suite/settings/Settings.h"
#include "win32/Input.h"

namespace {

// Counts the copies alive, so the test sees the queue delete what it holds.
class CountedRequest final : public ZmPopupParams {
 public:
  // The counter belongs to the test and must outlive the copies in a manager's queue, so the tests
  // declare it before the manager.
  explicit CountedRequest(int& alive) : ZmPopupParams(kPopupKindMessage), alive_(alive) { ++alive_; }
  // Clone copies through here. Without this increment the destructor of a queued copy would still
  // decrement, and the count would fall below the number alive.
  CountedRequest(const CountedRequest& other) : ZmPopupParams(other), alive_(other.alive_) { ++alive_; }
  CountedRequest& operator=(const CountedRequest&) = delete;
  ~CountedRequest() override { --alive_; }

  std::unique_ptr<ZmPopupParams> Clone() const override { return std::make_unique<CountedRequest>(*this); }

 private:
  int& alive_;
};

// Writes what the requester hears into the host's event list, so tracking and callbacks show in one order.
class RecordingHandler : public ZmPopupEventHandler {
 public:
  explicit RecordingHandler(std::vector<std::string>& events) : events_(events) {}

  // Logged before answering, so a refusal leaves a trace. The tests expect this question when a
  // queued request's turn comes, and not when ShowOrQueue shows or queues one.
  bool CanShow(const ZmPopupParams& /*request*/) override {
    events_.push_back("can_show");
    return allowed;
  }
  void OnResult(const ZmPopupResult& result, int reserved) override {
    // The result is a variant. A result that holds no INT_PTR is written as -1, so "result:7:0"
    // means code 7 with a reserved value of 0.
    const INT_PTR* code = std::get_if<INT_PTR>(&result);
    events_.push_back("result:" + std::to_string(code != nullptr ? *code : -1) + ":" + std::to_string(reserved));
  }
  void OnClosed(int reason) override { events_.push_back("closed:" + std::to_string(reason)); }

  bool allowed = true;

 private:
  std::vector<std::string>& events_;
};

class FakeToasters : public ZmToasterFactory {
 public:
  std::unique_ptr<ZmToaster> Create() override { return std::make_unique<FakeToaster>(); }
};

// Large enough that subtracting the longest wait used here, 2000000 ms, stays above zero, and
// small enough to fit the 32-bit stamps without loss.
constexpr uint64_t kStart = 100000000;
// 2000000 ms back is more than the 1800000 ms interval the rules table probes, so the interval
// rule holds unless a test changes the stamp.
constexpr ULONGLONG kLongAgo = kStart - 2000000;

class ZmPopupManagerTest : public ::testing::Test {
 protected:
  // Leaves both timing rules satisfied, with the last popup long ago and input one second ago, so
  // a test breaks only the rule it is about. The clock moves first because InputMsAgo subtracts
  // from the current tick count.
  ZmPopupManagerTest() {
    ReadIntervalBetweenPopups();
    clock_.Advance(kStart);
    manager_.SetLastPopupTime(kLongAgo);
    InputMsAgo(1000);
    manager_.SetHost(&host_);
  }

  // Stores an absolute tick, so the input grows older as the clock advances. A test that moves the
  // clock has to call this again or the user soon counts as idle.
  void InputMsAgo(uint64_t milliseconds) {
    win32::SetLastInputTime(static_cast<DWORD>(clock_.TickCount() - milliseconds));
  }
  // A message request of no joining type, so each one shown makes its own toaster.
  static ZmPopupMessageParams Message(int32_t deferrable, int32_t messageType = kNoPopupMessageType) {
    ZmPopupMessageParams request;
    request.deferrable = deferrable;
    request.messageType = messageType;
    return request;
  }
  // Not deferrable by default, so ShowOrQueue runs the dialog at once. The element id and the
  // suffix both come back in the address the fake host gives the dialog.
  ZmRemoteContentDialogParams Remote(int32_t elementId) {
    ZmRemoteContentDialogParams request;
    request.url = u"IDR_HTM_DIALOG_NAG_SCREEN";
    request.elementId = elementId;
    request.urlSuffix = u"&from=tray";
    request.eventHandler = &handler_;
    return request;
  }

  // The order of these members matters: scopedClock_ needs clock_, handler_ binds to the event
  // list inside host_, and manager_ comes last so that it is destroyed while host and handler
  // still exist.
  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  FakePopupHost host_;
  RecordingHandler handler_{host_.events};
  ZmPopupManager manager_{std::make_shared<FakeToasters>()};
};

// Silent mode drops a request without showInSilentMode and makes a deferrable one with it wait.
// Full screen drops requests whatever their flags. Otherwise a request that is not deferrable
// shows regardless of interval, idle time and type, while a deferrable one needs these rules to
// hold.
TEST_F(ZmPopupManagerTest, TheRulesDropShowOrQueueARequest) {
  enum Fate { kDropped, kShown, kQueued };
  struct Case {
    const char* name;
    bool silent;
    BYTE showInSilentMode;
    bool fullscreen;
    int32_t deferrable;
    int32_t messageType;
    uint64_t sinceLastPopup;
    uint64_t sinceInput;
    Fate fate;
  };
  // The limits are tested one millisecond apart. 1800001 ms since the last popup with input 179999
  // ms ago shows, but exactly 1800000 ms since the last popup waits, and so does input exactly
  // 180000 ms ago.
  const Case cases[] = {
      {"silent drops a request not for silent mode", true, 0, false, 0, -1, 2000000, 1000, kDropped},
      {"silent drops a deferrable one too", true, 0, false, 1, -1, 2000000, 1000, kDropped},
      {"for silent mode and not deferrable it shows", true, 1, false, 0, -1, 10, 1000, kShown},
      {"for silent mode but deferrable it waits", true, 1, false, 1, -1, 2000000, 1000, kQueued},
      {"full screen drops everything", false, 1, true, 0, -1, 2000000, 1000, kDropped},
      {"full screen drops deferrable ones", false, 0, true, 1, -1, 2000000, 1000, kDropped},
      {"not deferrable shows at once", false, 0, false, 0, -1, 10, 999999, kShown},
      {"deferrable shows when all rules hold", false, 0, false, 1, -1, 1800001, 179999, kShown},
      {"deferrable type 11 always waits", false, 0, false, 1, 11, 2000000, 1000, kQueued},
      {"not deferrable type 11 shows", false, 0, false, 0, 11, 10, 1000, kShown},
      {"the interval must be exceeded", false, 0, false, 1, -1, 1800000, 1000, kQueued},
      {"ten seconds after the last popup it waits", false, 0, false, 1, -1, 10000, 1000, kQueued},
      {"an idle user makes it wait", false, 0, false, 1, -1, 2000000, 180000, kQueued},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager for each case keeps the popup and queue counts at 0 or 1. The host is shared,
    // so its events are cleared instead.
    ZmPopupManager manager{std::make_shared<FakeToasters>()};
    manager.SetHost(&host_);
    host_.events.clear();
    host_.silent = c.silent;
    host_.fullscreen = c.fullscreen;
    manager.SetLastPopupTime(clock_.TickCount() - c.sinceLastPopup);
    InputMsAgo(c.sinceInput);
    ZmPopupMessageParams request = Message(c.deferrable, c.messageType);
    request.showInSilentMode = c.showInSilentMode;
    request.eventHandler = &handler_;

    manager.ShowOrQueue(request);

    EXPECT_EQ(manager.PopupCount(), c.fate == kShown ? 1u : 0u);
    EXPECT_EQ(manager.QueuedCount(), c.fate == kQueued ? 1u : 0u);
    // A dropped request is tracked first and then closed with reason 1. Shown and queued ones must
    // leave the list empty at this point.
    const std::vector<std::string> told =
        c.fate == kDropped ? std::vector<std::string>{"tracked", "closed:1"} : std::vector<std::string>{};
    EXPECT_EQ(host_.events, told);
  }
}

TEST_F(ZmPopupManagerTest, ShowingStampsTheLastPopupTime) {
  manager_.ShowOrQueue(Message(0));
  EXPECT_EQ(manager_.LastPopupTime(), static_cast<DWORD>(clock_.TickCount()));
  // The clock does not move in this test, so without putting the old stamp back the second check
  // would pass on the first request's stamp.
  manager_.SetLastPopupTime(kLongAgo);
  ZmPopupMessageParams unknown = Message(0);
  // ShowNow opens nothing for this kind, so the popup count stays at the 1 left by the first
  // request.
  unknown.kind = 5;
  manager_.ShowNow(unknown);
  EXPECT_EQ(manager_.LastPopupTime(), static_cast<DWORD>(clock_.TickCount())) << "stamped even when nothing shows";
  EXPECT_EQ(manager_.PopupCount(), 1u);
}

// Age has to come from 32-bit unsigned subtraction. At 2^32 + 5000 the counter reads 5000, and a
// stamp taken 1900000 ms before the wrap gives 1905000, which exceeds the interval. A stamp 1000
// ms before the wrap gives 6000, which does not.
TEST_F(ZmPopupManagerTest, TheIntervalIsMeasuredAcrossTheTickCountersWrap) {
  struct Case {
    const char* name;
    uint64_t now;
    uint64_t lastPopup;
    bool mayShow;
  };
  constexpr uint64_t kWrap = 1ull << 32;
  // From here on the counter would be negative if read as a signed number, so these cases catch a
  // signed comparison.
  constexpr uint64_t kTopBit = 1ull << 31;
  const Case cases[] = {
      {"stamped long before the wrap", kWrap + 5000, kWrap - 1900000, true},
      {"stamped just before the wrap", kWrap + 5000, kWrap - 1000, false},
      {"top bit set, stamped long before it", kTopBit + 5000, kTopBit - 1900000, true},
      {"top bit set, stamped just before it", kTopBit + 5000, kTopBit - 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table's times go back from 2^32 to 2^31 halfway through, so each case runs on a clock of
    // its own.
    crt::ManualClock clock;
    const crt::ScopedClock scoped(clock);
    clock.Advance(c.now);
    // The stamp holds the 32-bit counter, its upper half 0.
    manager_.SetLastPopupTime(static_cast<DWORD>(c.lastPopup));
    win32::SetLastInputTime(static_cast<DWORD>(c.now - 1000));
    EXPECT_EQ(manager_.CanShowPopupNow(), c.mayShow);
  }
}

// Each step is a quarter of the interval. After four steps exactly one interval has passed, which
// is not enough, so the fifth shows a request and stamps the time anew. That gives steps 5, 10 and
// 15, and the sixteenth runs on an empty queue.
TEST_F(ZmPopupManagerTest, QueuedRequestsLeaveOnePerIntervalOldestFirst) {
  // Replaces the old stamp from the fixture, which would let the first request show at once.
  manager_.SetLastPopupTime(clock_.TickCount());
  // The types differ so that no request joins an open toaster as a page, which would leave the
  // count of open popups unchanged.
  for (int32_t type : {5, 6, 7}) {
    manager_.ShowOrQueue(Message(1, type));
  }
  ASSERT_EQ(manager_.QueuedCount(), 3u);
  manager_.ShowNextQueued();
  EXPECT_EQ(manager_.PopupCount(), 0u) << "the interval has not passed";

  std::vector<int32_t> shownTypes;
  std::vector<int> shownAtTick;
  for (int tick = 1; tick <= 16; ++tick) {
    clock_.Advance(GetIntervalBetweenPopups() / 4);
    // One step is far longer than the idle limit, so the input time has to move along with the
    // clock.
    InputMsAgo(1000);
    manager_.ShowNextQueued();
    const std::vector<ZmToaster*> open = manager_.OpenPopups();
    // Nothing closes here, so a longer list means this step opened a toaster, and the newest
    // stands at the end.
    if (open.size() > shownTypes.size()) {
      shownTypes.push_back(open.back()->MessageType());
      shownAtTick.push_back(tick);
    }
  }
  EXPECT_EQ(shownAtTick, (std::vector<int>{5, 10, 15})) << "the first tick after a whole interval, each time";
  EXPECT_EQ(shownTypes, (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(manager_.QueuedCount(), 0u);
}

TEST_F(ZmPopupManagerTest, AQueuedRequestWaitsForSilentModeToEnd) {
  host_.silent = true;
  ZmPopupMessageParams request = Message(1);
  // Without this flag ShowOrQueue would drop the request in silent mode and there would be nothing
  // left to wait.
  request.showInSilentMode = 1;
  manager_.ShowOrQueue(request);
  manager_.ShowNextQueued();
  EXPECT_EQ(manager_.QueuedCount(), 1u);
  host_.silent = false;
  manager_.ShowNextQueued();
  EXPECT_EQ(manager_.QueuedCount(), 0u);
  EXPECT_EQ(manager_.PopupCount(), 1u);
}

// A refusal takes the request out of the queue without tracking or a closed callback. The last
// popup time also stays as it was, so a refused request does not use up an interval.
TEST_F(ZmPopupManagerTest, AHandlerThatRefusesDiscardsItsRequestSilently) {
  handler_.allowed = false;
  // Deferrable type 11 goes to the queue even though the timing rules hold, which is how the
  // request reaches ShowNextQueued.
  ZmPopupMessageParams request = Message(1, 11);
  request.eventHandler = &handler_;
  manager_.ShowOrQueue(request);
  manager_.ShowNextQueued();
  EXPECT_EQ(manager_.QueuedCount(), 0u);
  EXPECT_EQ(manager_.PopupCount(), 0u);
  EXPECT_EQ(host_.events, (std::vector<std::string>{"can_show"}));
  EXPECT_EQ(manager_.LastPopupTime(), kLongAgo) << "nothing shown, nothing stamped";
}

// Without a host even a request that is not deferrable is kept, and ShowNextQueued leaves it in
// the queue.
TEST_F(ZmPopupManagerTest, WithoutItsHostTheManagerOnlyQueues) {
  ZmPopupManager manager{std::make_shared<FakeToasters>()};
  manager.ShowOrQueue(Message(0));
  manager.ShowNextQueued();
  EXPECT_EQ(manager.QueuedCount(), 1u);
  EXPECT_EQ(manager.PopupCount(), 0u);
  EXPECT_FALSE(manager.CanShowPopupNow());
}

// ShowOrQueue leaves the caller's record alone, while ShowRemoteContentDialog writes the address
// and the result flags into the record it is given. The 7 is what the fake host returns when a
// test sets no outcome.
TEST_F(ZmPopupManagerTest, ALoadedDialogDeliversItsResult) {
  const ZmRemoteContentDialogParams request = Remote(40);
  manager_.ShowOrQueue(request);
  EXPECT_EQ(host_.dialogsRun, (std::vector<std::u16string>{u"https://content.test/element/40&from=tray"}));
  EXPECT_EQ(host_.events, (std::vector<std::string>{"result:7:0"}));
  EXPECT_TRUE(request.dialogText.IsEmpty()) << "the caller's request stays as it gave it";

  ZmRemoteContentDialogParams shown = Remote(40);
  manager_.ShowRemoteContentDialog(shown);
  EXPECT_EQ(shown.dialogText.Str(), u"https://content.test/element/40&from=tray");
  EXPECT_EQ(shown.resultDelivered, 1);
  EXPECT_EQ(shown.noResult, 0);
}

// Reason 2 is sent only if the dialog has not already reported its closing, so the requester does
// not hear twice. In both cases the record is marked noResult.
TEST_F(ZmPopupManagerTest, ADialogThatDidNotLoadIsReportedOnce) {
  struct Case {
    const char* name;
    bool closingReported;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"closed before it loaded", false, {"closed:2"}},
      {"the dialog reported its time-out itself", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.events.clear();
    host_.outcome = {.contentLoaded = false, .closingReported = c.closingReported, .result = 0};
    ZmRemoteContentDialogParams request = Remote(40);
    manager_.ShowRemoteContentDialog(request);
    EXPECT_EQ(host_.events, c.heard);
    EXPECT_EQ(request.noResult, 1);
    EXPECT_EQ(request.resultDelivered, 0);
  }
}

TEST_F(ZmPopupManagerTest, NoAddressTellsReasonFourAndRunsNoDialog) {
  host_.addressAvailable = false;
  ZmRemoteContentDialogParams request = Remote(40);
  manager_.ShowRemoteContentDialog(request);
  EXPECT_EQ(host_.events, (std::vector<std::string>{"closed:4"}));
  EXPECT_TRUE(host_.dialogsRun.empty());
}

// The error must reach the caller, but the requester is told first. The mark that element 86 is
// open has to be cleared on this path too, or the second call would be dropped without a word.
TEST_F(ZmPopupManagerTest, AFailingDialogTellsReasonOneAndPassesTheErrorOn) {
  host_.dialogFails = true;
  ZmRemoteContentDialogParams request = Remote(86);
  EXPECT_THROW(manager_.ShowRemoteContentDialog(request), std::runtime_error);
  EXPECT_EQ(host_.events, (std::vector<std::string>{"closed:1"}));

  host_.dialogFails = false;
  host_.events.clear();
  manager_.ShowRemoteContentDialog(request);
  EXPECT_EQ(host_.events, (std::vector<std::string>{"result:7:0"})) << "the failed one let go of element 86";
}

// Elements 2 and 86 share one guard, so either blocks the other as well as itself. Element 40 is
// outside it: with 86 open, a request for 40 still runs and two dialogs are counted.
TEST_F(ZmPopupManagerTest, Elements2And86NeverShowTwiceAtOnce) {
  struct Case {
    int32_t open;
    int32_t arriving;
    size_t dialogs;
  };
  for (const Case& c : {Case{86, 86, 1}, Case{2, 86, 1}, Case{86, 2, 1}, Case{86, 40, 2}, Case{40, 86, 2}}) {
    SCOPED_TRACE(std::to_string(c.open) + " open, " + std::to_string(c.arriving) + " arriving");
    host_.events.clear();
    host_.dialogsRun.clear();
    // Called while the first dialog is still open, so the nested request meets the guard while it
    // is set.
    host_.whileDialogOpen = [&] {
      ZmRemoteContentDialogParams nested = Remote(c.arriving);
      manager_.ShowRemoteContentDialog(nested);
    };
    ZmRemoteContentDialogParams first = Remote(c.open);
    manager_.ShowRemoteContentDialog(first);
    EXPECT_EQ(host_.dialogsRun.size(), c.dialogs);
    EXPECT_EQ(host_.events.size(), c.dialogs) << "a dropped one hears nothing";
  }
  host_.dialogsRun.clear();
  ZmRemoteContentDialogParams next = Remote(86);
  manager_.ShowRemoteContentDialog(next);
  EXPECT_EQ(host_.dialogsRun.size(), 1u) << "after it closed the next one shows";
}

// Three requests are queued but only two are counted, since the plain message request does not
// touch the counter. Leaving the inner block takes the count from 3 to 2.
TEST_F(ZmPopupManagerTest, TheQueueHoldsCopiesUntilItIsCleared) {
  int alive = 0;
  ZmPopupManager manager;
  manager.ClearQueue();
  EXPECT_EQ(manager.QueuedCount(), 0u) << "clearing an empty queue";
  {
    const CountedRequest request(alive);
    manager.QueueRequest(request);
    manager.QueueRequest(request);
    manager.QueueRequest(ZmPopupMessageParams());
  }
  EXPECT_EQ(manager.QueuedCount(), 3u);
  EXPECT_EQ(alive, 2) << "the caller's request is gone, the queued copies stay";
  manager.ClearQueue();
  EXPECT_EQ(manager.QueuedCount(), 0u);
  EXPECT_EQ(alive, 0);
}

TEST_F(ZmPopupManagerTest, TheManagerDeletesWhatIsStillQueued) {
  int alive = 0;
  {
    ZmPopupManager manager;
    // The temporary dies at the end of this statement, so the 1 that follows is the queue's own
    // copy.
    manager.QueueRequest(CountedRequest(alive));
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
