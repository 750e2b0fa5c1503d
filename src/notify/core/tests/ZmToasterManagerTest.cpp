/*
 * Exercises the toaster manager: how toasters stack and close gaps, when requests join an open
 * toaster, the limit on open ones, and closing them all. Tests put toasters with a chosen state
 * and rectangle into the factory before calling Show, which takes them in order, so positions can
 * be worked out by hand. After that they change or inspect the toasters through the factory's list
 * of raw pointers. Requests carry one shared handler that collects the reasons for those that
 * could not be shown.
 */
#include "notify/core/ZmToasterManager.h"

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "FakeToaster.h"
#include "notify/core/ToasterGeometry.h"
#include "notify/core/ZmAnyToasterFactory.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "win32/Display.h"

namespace {

// Hands out the toasters a test prepared, in order, then fresh ones; every toaster it made stays visible to the
// test through `made` while the manager holds it.
class PreparedToasters : public ZmToasterFactory {
 public:
  std::unique_ptr<ZmToaster> Create() override {
    std::unique_ptr<FakeToaster> toaster;
    if (!prepared.empty()) {
      toaster = std::move(prepared.front());
      prepared.pop_front();
    } else {
      toaster = std::make_unique<FakeToaster>();
    }
    // Only a view: the manager owns the toaster after the return, so the pointer is good only as
    // long as the manager keeps it.
    made.push_back(toaster.get());
    return toaster;
  }
  std::deque<std::unique_ptr<FakeToaster>> prepared;
  std::vector<FakeToaster*> made;
};

class ClosedCounter : public ZmPopupEventHandler {
 public:
  void OnClosed(int reason) override { reasons.push_back(reason); }
  std::vector<int> reasons;
};

// Counts its deletions, so the test sees who deletes a toaster and how often.
class CountedToaster : public FakeToaster {
 public:
  // The toaster dies inside the manager, so the count has to live outside it, in the test.
  explicit CountedToaster(int& deleted) : deleted_(deleted) {}
  ~CountedToaster() override { ++deleted_; }

 private:
  int& deleted_;
};

// Spans 1620 to 1920 across, 300 pixels wide. With the work area ending at 1040, Shown(940, 100)
// stands on its bottom edge.
RECT Shown(LONG top, LONG height) { return {1620, top, 1920, top + height}; }

class ZmToasterManagerTest : public ::testing::Test {
 protected:
  // The taskbar edge is shared state outside the fixture, and one test switches it to the right.
  // Setting it on entry and on exit keeps that from reaching other tests.
  ZmToasterManagerTest() { SetTaskbarEdge(kTaskbarBottom); }
  ~ZmToasterManagerTest() override { SetTaskbarEdge(kTaskbarBottom); }

  ZmPopupMessageParams Request(int32_t type) {
    ZmPopupMessageParams request;
    request.messageType = type;
    request.templateId = u"IDR_HTM_TASKBAR_POPUP";
    request.eventHandler = &handler_;
    return request;
  }
  FakeToaster& Prepare(int32_t state, RECT rect) {
    auto toaster = std::make_unique<FakeToaster>();
    toaster->state = state;
    toaster->rect = rect;
    toaster->start = {rect.left, 1040};
    // The reference stays good after the move below, because moving the unique_ptr does not move
    // the toaster it points to.
    FakeToaster& prepared = *toaster;
    factory_->prepared.push_back(std::move(toaster));
    return prepared;
  }
  // Three shown toasters of heights 100, 120 and 80 standing on each other from the work area's bottom.
  void ShowStackOfThree() {
    Prepare(kToasterShown, Shown(940, 100));
    Prepare(kToasterShown, Shown(820, 120));
    Prepare(kToasterShown, Shown(740, 80));
    for (int i = 0; i < 3; ++i) {
      const ZmPopupMessageParams request = Request(-1);
      manager_.Show(&request);
    }
  }
  FakeToaster& Made(size_t index) { return *factory_->made.at(index); }

  win32::ScopedDisplay display_{win32::Display{}};
  // Declared before the manager, which takes it in its initializer.
  std::shared_ptr<PreparedToasters> factory_ = std::make_shared<PreparedToasters>();
  ZmToasterManager manager_{factory_};
  ClosedCounter handler_;
};

// The offset is the distance from 1040 up to the highest toaster that counts. With the top at 740
// it is 300, and without the third toaster 1040 - 820 = 220.
TEST_F(ZmToasterManagerTest, ANewToasterStartsBeyondEveryToasterShownOrSlidingIn) {
  ShowStackOfThree();
  FakeToaster probe;
  EXPECT_EQ(manager_.GetStackOffset(probe), 300);
  Made(2).state = kToasterSlidingOut;
  EXPECT_EQ(manager_.GetStackOffset(probe), 220) << "a toaster that leaves makes room";
  Made(2).state = kToasterCreated;
  EXPECT_EQ(manager_.GetStackOffset(probe), 220);
  Made(2).state = kToasterSlidingIn;
  Made(2).rect = Shown(1040, 80);
  // The window is still at 1040, but its slide starts from 820 and it is 80 high, so it will stop
  // at 740 and the offset is 300 again.
  Made(2).start = {1620, 820};
  EXPECT_EQ(manager_.GetStackOffset(probe), 300) << "one sliding in counts where it will stop";
  EXPECT_EQ(manager_.GetStackOffset(Made(2)), 220) << "a toaster does not stack on itself";
}

// The shift comes while the middle toaster is still in the list, since its place there decides
// which ones follow. The top one goes from 740 to 860, its bottom meets 940, and the restack after
// the removal finds no gap to close.
TEST_F(ZmToasterManagerTest, WhenTheMiddleToasterClosesTheTopOneMovesDownAndTheRestackKeepsThemTouching) {
  ShowStackOfThree();
  FakeToaster& top = Made(2);
  manager_.ShiftFollowing(Made(1), Made(1).StackSize());
  EXPECT_EQ(top.rect.top, 860) << "moved down by the middle one's 120";
  EXPECT_EQ(Made(0).rect.top, 940) << "toasters before it do not move";
  manager_.RemovePopup(&Made(1));
  ASSERT_EQ(manager_.PopupCount(), 2u);
  EXPECT_EQ(Made(0).rect.top, 940);
  EXPECT_EQ(top.rect.bottom, 940) << "touching the bottom one";
  EXPECT_EQ(top.rect.top, 860);
}

// Here RemovePopup does the whole move by itself, taking the top toaster from 740 to 860 over the
// 120 pixels that came free.
TEST_F(ZmToasterManagerTest, TheRestackClosesAGapLeftByAToasterThatWentWithoutShifting) {
  ShowStackOfThree();
  manager_.RemovePopup(&Made(1));
  ASSERT_EQ(manager_.PopupCount(), 2u);
  EXPECT_EQ(manager_.OpenPopups()[1]->WindowRect().top, 860);
  EXPECT_EQ(manager_.OpenPopups()[1]->WindowRect().bottom, 940);
}

TEST_F(ZmToasterManagerTest, OnlyTheBottomEdgeRestacksAndOnlyShownToastersMove) {
  ShowStackOfThree();
  Made(2).state = kToasterSlidingIn;
  manager_.RemovePopup(&Made(1));
  EXPECT_EQ(manager_.OpenPopups()[1]->WindowRect().top, 740) << "a toaster sliding in is not moved";
  SetTaskbarEdge(kTaskbarRight);
  // Shown again, so the taskbar edge is now the only thing that keeps the toaster at 740 above the
  // gap.
  Made(2).state = kToasterShown;
  manager_.Restack();
  EXPECT_EQ(manager_.OpenPopups()[1]->WindowRect().top, 740);
}

// Toasters still sliding in are corrected through their start point and not their window. The
// third started from 820, on top of the 120-pixel one, so it now starts from 820 + 120 = 940 and
// will stop at 860. The closing toaster and the one before it keep their starts.
TEST_F(ZmToasterManagerTest, AClosingToasterMovesTheSlideStartOfLaterOnesStillSlidingIn) {
  Prepare(kToasterShown, Shown(940, 100));
  Prepare(kToasterSlidingIn, Shown(1040, 120));
  Prepare(kToasterSlidingIn, Shown(1040, 80));
  for (int i = 0; i < 3; ++i) {
    const ZmPopupMessageParams request = Request(-1);
    manager_.Show(&request);
  }
  Made(0).start = {1620, 1040};
  Made(1).start = {1620, 940};
  Made(2).start = {1620, 820};
  manager_.OnPopupClosing(Made(1));
  EXPECT_EQ(Made(0).start.y, 1040);
  EXPECT_EQ(Made(1).start.y, 940);
  EXPECT_EQ(Made(2).start.y, 940) << "ends its slide in the gap of the 120-pixel toaster";
}

TEST_F(ZmToasterManagerTest, RequestsOfOneTypeJoinOneToasterUntilItLeaves) {
  const ZmPopupMessageParams alert = Request(3);
  manager_.Show(&alert);
  manager_.Show(&alert);
  ASSERT_EQ(manager_.PopupCount(), 1u);
  EXPECT_EQ(Made(0).pages.size(), 2u);
  EXPECT_EQ(manager_.FindOpenPopupOfType(3), &Made(0));
  // A toaster on its way out is no longer found by type, so the next request of type 3 gets a
  // toaster of its own instead of a page that would vanish.
  Made(0).state = kToasterSlidingOut;
  EXPECT_EQ(manager_.FindOpenPopupOfType(3), nullptr);
  manager_.Show(&alert);
  EXPECT_EQ(manager_.PopupCount(), 2u) << "a toaster that slides out takes no page";
  EXPECT_EQ(Made(1).pages.size(), 1u);
  EXPECT_EQ(Made(1).templateUsed, u"IDR_HTM_TASKBAR_POPUP");
  EXPECT_TRUE(handler_.reasons.empty());
}

// Both ends of the range are tested from each side. Types -1 and 13 make four toasters, while the
// pairs of type 0 and type 12 share one each, which brings the total to 6.
TEST_F(ZmToasterManagerTest, TypesOutsideZeroToTwelveNeverJoin) {
  for (const int32_t type : {-1, -1, 13, 13}) {
    const ZmPopupMessageParams request = Request(type);
    manager_.Show(&request);
  }
  EXPECT_EQ(manager_.PopupCount(), 4u);
  const ZmPopupMessageParams first = Request(0);
  const ZmPopupMessageParams last = Request(12);
  manager_.Show(&first);
  manager_.Show(&first);
  manager_.Show(&last);
  manager_.Show(&last);
  EXPECT_EQ(manager_.PopupCount(), 6u);
}

// The limit is checked before the factory is asked, so the number of toasters made stays at 20 as
// well.
TEST_F(ZmToasterManagerTest, TheTwentyFirstToasterIsDroppedAndItsHandlerHearsOnce) {
  for (int i = 0; i < 21; ++i) {
    const ZmPopupMessageParams request = Request(-1);
    manager_.Show(&request);
  }
  EXPECT_EQ(manager_.PopupCount(), kMaxOpenToasters);
  EXPECT_EQ(factory_->made.size(), kMaxOpenToasters) << "no object is made for a request that cannot be shown";
  EXPECT_EQ(handler_.reasons, (std::vector<int>{kPopupClosedShowError}));
  // Joining would need an open toaster of type 5, but the twenty open ones have type -1, so this
  // request runs into the limit too.
  const ZmPopupMessageParams joining = Request(5);
  manager_.Show(&joining);
  EXPECT_EQ(handler_.reasons.size(), 2u) << "with twenty open even a joining type finds no toaster of its own";
}

// The second request finds its toaster by type, but that toaster is full. The page count stays at
// 1 and the handler hears the show error instead of waiting for an answer.
TEST_F(ZmToasterManagerTest, APageTheToasterCannotTakeTellsItsHandler) {
  Prepare(kToasterShown, Shown(940, 100)).pageLimit = 1;
  const ZmPopupMessageParams request = Request(2);
  manager_.Show(&request);
  manager_.Show(&request);
  EXPECT_EQ(Made(0).pages.size(), 1u);
  EXPECT_EQ(handler_.reasons, (std::vector<int>{kPopupClosedShowError}));
}

TEST_F(ZmToasterManagerTest, AToasterWhoseWindowCannotBeMadeIsDeletedAtOnceAndDoesNotCount) {
  int deleted = 0;
  auto failing = std::make_unique<CountedToaster>(deleted);
  failing->failCreate = true;
  factory_->prepared.push_back(std::move(failing));
  const ZmPopupMessageParams request = Request(-1);
  manager_.Show(&request);
  EXPECT_EQ(manager_.PopupCount(), 0u);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(handler_.reasons, (std::vector<int>{kPopupClosedShowError}));
  // Twenty more must fit after the failure. Had the failed toaster kept its place, the last of
  // these would be refused and the handler would hear a second reason.
  for (int i = 0; i < 20; ++i) {
    manager_.Show(&request);
  }
  EXPECT_EQ(manager_.PopupCount(), kMaxOpenToasters);
  EXPECT_EQ(handler_.reasons.size(), 1u);
}

// With no factory in the manager or in the request, the handler is told. A null request has no
// handler to tell and is passed over, so just one reason is recorded.
TEST_F(ZmToasterManagerTest, WithoutAnyFactoryTheRequestFailsAloud) {
  ZmToasterManager bare;
  const ZmPopupMessageParams request = Request(-1);
  bare.Show(&request);
  bare.Show(nullptr);
  EXPECT_EQ(bare.PopupCount(), 0u);
  EXPECT_EQ(handler_.reasons, (std::vector<int>{kPopupClosedShowError}));
}

// The manager's own factory must stay unused when the request brings one. The request's
// ignoreContentCounter arrives at the toaster as reshown.
TEST_F(ZmToasterManagerTest, TheRequestsOwnFactoryWins) {
  auto own = std::make_shared<PreparedToasters>();
  ZmPopupMessageParams request = Request(-1);
  request.factory = own;
  request.ignoreContentCounter = 1;
  manager_.Show(&request);
  ASSERT_EQ(own->made.size(), 1u);
  EXPECT_TRUE(factory_->made.empty());
  EXPECT_TRUE(own->made[0]->reshown) << "the request's reshown byte";
}

// Bit 0x8 turns on the boot scan offer and 0x400 the rescue disc offer, independently of each
// other. A request that joins can switch an offer on for a toaster that opened without it.
TEST_F(ZmToasterManagerTest, OfferFlagsReachTheToasterThatShowsTheRequest) {
  ZmPopupMessageParams plain = Request(6);
  manager_.Show(&plain);
  EXPECT_FALSE(Made(0).offersBootScan);
  EXPECT_FALSE(Made(0).offersRescueDisc);
  ZmPopupMessageParams joining = Request(6);
  joining.flags = 0x8;
  manager_.Show(&joining);
  EXPECT_TRUE(Made(0).offersBootScan);
  EXPECT_FALSE(Made(0).offersRescueDisc);
  ZmPopupMessageParams rescue = Request(-1);
  rescue.flags = 0x400;
  manager_.Show(&rescue);
  EXPECT_TRUE(Made(1).offersRescueDisc);
}

// The manager keeps a changed copy, with ownerId set to 0 and the factory dropped unless the
// toaster says it keeps it. A null request leaves the copy from the call before in place.
TEST_F(ZmToasterManagerTest, TheLastShownCopyHasNoOwnerAndKeepsItsFactoryOnlyForChildFrames) {
  ZmPopupMessageParams request = Request(3);
  request.ownerId = 77;
  request.factory = std::make_shared<ZmAnyToasterFactory<FakeToaster>>();
  FakeToaster plain;
  manager_.SetLastShown(&request, &plain);
  ASSERT_NE(manager_.LastShown(), nullptr);
  EXPECT_EQ(manager_.LastShown()->ownerId, 0);
  EXPECT_EQ(manager_.LastShown()->factory, nullptr) << "shown again it makes a plain toaster";
  EXPECT_EQ(request.ownerId, 77) << "the caller's request is untouched";
  FakeToaster childFrame;
  childFrame.keepsFactory = true;
  manager_.SetLastShown(&request, &childFrame);
  EXPECT_EQ(manager_.LastShown()->factory, request.factory);
  manager_.SetLastShown(nullptr, &plain);
  EXPECT_NE(manager_.LastShown(), nullptr) << "a null request is ignored";
}

TEST_F(ZmToasterManagerTest, ToastersAreFoundByTheOwnerOfTheirRequest) {
  ZmPopupMessageParams first = Request(-1);
  first.ownerId = 5;
  ZmPopupMessageParams second = Request(-1);
  second.ownerId = 6;
  manager_.Show(&first);
  manager_.Show(&second);
  EXPECT_EQ(manager_.FindPopupByOwnerId(6), &Made(1));
  EXPECT_EQ(manager_.FindPopupByOwnerId(7), nullptr);
}

TEST_F(ZmToasterManagerTest, CloseAllDestroysEveryWindowAndDeletesEveryToasterOnce) {
  int deleted = 0;
  for (int i = 0; i < 3; ++i) {
    factory_->prepared.push_back(std::make_unique<CountedToaster>(deleted));
  }
  // The last toaster has no window any more, yet CloseAll must still delete it, which makes the
  // count 3.
  factory_->prepared.back()->windowAlive = false;
  for (int i = 0; i < 3; ++i) {
    const ZmPopupMessageParams request = Request(-1);
    manager_.Show(&request);
  }
  // Gives CloseAll a last shown copy to drop as well.
  manager_.SetLastShown(manager_.OpenPopups()[0]->Current(), nullptr);
  manager_.CloseAll();
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(manager_.PopupCount(), 0u);
  EXPECT_EQ(manager_.LastShown(), nullptr);
  EXPECT_FALSE(manager_.IsClosing());
  manager_.CloseAll();
  EXPECT_EQ(deleted, 3) << "nothing is deleted twice";
}

TEST_F(ZmToasterManagerTest, CloseAllDestroysOnlyTheWindowsThatExist) {
  Prepare(kToasterShown, Shown(940, 100));
  Prepare(kToasterShown, Shown(840, 100)).windowAlive = false;
  for (int i = 0; i < 2; ++i) {
    const ZmPopupMessageParams request = Request(-1);
    manager_.Show(&request);
  }
  std::vector<int> destroyedWindows;
  for (FakeToaster* toaster : factory_->made) {
    // The window's top identifies the toaster, so the expected list holds 940 and lacks 840, whose
    // window was already gone.
    toaster->onDestroyed = [&destroyedWindows, toaster](int) { destroyedWindows.push_back(toaster->rect.top); };
  }
  manager_.CloseAll();
  EXPECT_EQ(destroyedWindows, (std::vector<int>{940}));
}

// Destroying a window can call back into Show while CloseAll is running. Such a request is refused
// with the show error, so no toaster is left over once CloseAll returns.
TEST_F(ZmToasterManagerTest, ANewRequestDuringCloseAllIsDroppedAloud) {
  auto closingFactory = std::make_shared<PreparedToasters>();
  ZmToasterManager closing{closingFactory};
  const ZmPopupMessageParams request = Request(-1);
  closing.Show(&request);
  closingFactory->made[0]->onDestroyed = [&closing, &request](int) { closing.Show(&request); };
  closing.CloseAll();
  EXPECT_EQ(closing.PopupCount(), 0u);
  EXPECT_EQ(handler_.reasons, (std::vector<int>{kPopupClosedShowError}));
}

// A run does not use the callbacks up, so two runs give 1, 2, 1, 2. An empty function is accepted
// when added, and the error comes only when it is called.
TEST_F(ZmToasterManagerTest, PeriodicCallbacksRunInTheirOrderAndAnEmptyOneThrows) {
  std::vector<int> calls;
  manager_.AddPeriodicCallback([&calls] { calls.push_back(1); });
  manager_.AddPeriodicCallback([&calls] { calls.push_back(2); });
  manager_.RunPeriodicCallbacks();
  manager_.RunPeriodicCallbacks();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2}));
  manager_.AddPeriodicCallback(std::function<void()>());
  EXPECT_THROW(manager_.RunPeriodicCallbacks(), std::bad_function_call);
}

TEST_F(ZmToasterManagerTest, AProgressToasterMayBeShownAtStart) { EXPECT_TRUE(manager_.scanProgressAllowed); }

}  // namespace
