/*
 * Checks how a behaviour named in a page's CSS receives notifications and commands through the
 * HTML window around its element. Show loads a page, the engine attaches the behaviour to the
 * matching elements, and attached subscribes each of them to one event. SendNotification on the
 * window then leads to entries in the behaviour's record, which the tests compare. The behaviour
 * must be linked to the application before a page is shown, since the page refers to it by name.
 */
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "RecordingBehavior.h"
#include "behaviors/ZmBehav.h"
#include "hlengine/ElementApi.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "win32/Window.h"

namespace behaviors::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

constexpr AppEvent kEvent = AppEvent::kFileSignatureReady;
constexpr AppEvent kOtherEvent = AppEvent::kProtectionChanged;

// Subscribes every element it is attached to, while it is told to, and keeps the commands aimed at it.
class SubscribingBehavior : public RecordingBehavior {
 public:
  SubscribingBehavior() : RecordingBehavior("subscribing_behavior") {}
  void attached(HELEMENT element) override {
    // The flag is read at the moment of attaching, so changing it affects later attachments and
    // leaves existing subscriptions alone.
    if (subscribes) {
      SubscribeToNotification(kEvent, element);
    }
  }
  bool OnHtmCommand(ZmHtm_Command& command) override {
    aimedAtMe.push_back(command.Tokens());
    return true;
  }
  bool subscribes = true;
  std::vector<std::vector<std::u16string>> aimedAtMe;
};

HWND MakeOwnerWindow() {
  // A window class name can be registered once per process, so the atom is static and shared by
  // the fixtures of all tests here.
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"behaviors subscription owner";
    return RegisterClassExW(&windowClass);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
}

class BehaviorInHtmlWindowTest : public ::testing::Test {
 protected:
  BehaviorInHtmlWindowTest() {
    auto behavior = std::make_unique<SubscribingBehavior>();
    // The pointer is taken before ownership moves to the application, and is valid as long as the
    // application keeps the behaviour.
    behavior_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
  }
  ~BehaviorInHtmlWindowTest() override { DestroyWindow(owner_); }

  void Show(const std::string& body) {
    window_.SetHtmlText("<html><body>" + body + "</body></html>");
    window_.AttachHtml(u"", nullptr, true, owner_);
  }
  HELEMENT Find(const char16_t* id) const { return window_.FindElementHandle(id); }

  // Members are destroyed in reverse order, so the HTML window goes before the application that
  // owns the behaviour its elements use.
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  SubscribingBehavior* behavior_ = nullptr;
  HWND owner_ = MakeOwnerWindow();
  ZmHtm_Base window_;
};

TEST_F(BehaviorInHtmlWindowTest, ElementWithIdGetsItsGroupsNotifications) {
  Show("<div id='status' style='behavior: subscribing_behavior'/>");
  EXPECT_TRUE(behavior_->IsSubscribed());
  EXPECT_EQ(GetHtmWindowOfElement(Find(u"status")), &window_);
  window_.SendNotification(kEvent, 0);
  window_.SendNotification(kOtherEvent, 0);
  // One entry is expected from two notifications, because the element subscribed to kEvent and not
  // to the other.
  EXPECT_THAT(behavior_->notified, ElementsAre(Pair(Find(u"status"), static_cast<int>(EventCode(kEvent)))));
}

TEST_F(BehaviorInHtmlWindowTest, ElementWithoutIdIsNotSubscribed) {
  // The behaviour is attached and asks to subscribe as before; the missing id alone makes the
  // request have no effect.
  Show("<div style='behavior: subscribing_behavior'/>");
  EXPECT_FALSE(behavior_->IsSubscribed());
  window_.SendNotification(kEvent, 0);
  EXPECT_THAT(behavior_->notified, IsEmpty());
}

TEST_F(BehaviorInHtmlWindowTest, ElementOutsideAnHtmlWindowIsNotSubscribed) {
  BehaviorTestHost plainHost;
  plainHost.Load("<html><body><div id='status'/></body></html>");
  HELEMENT status = plainHost.Find(u"#status");
  EXPECT_EQ(GetHtmWindowOfElement(status), nullptr);
  // The plain host's page names no behaviour, so the subscription is asked for directly. With no
  // HTML window found for the element, it is ignored.
  behavior_->SubscribeToNotification(kEvent, status);
  EXPECT_FALSE(behavior_->IsSubscribed());
}

TEST_F(BehaviorInHtmlWindowTest, DetachedElementLeavesItsGroups) {
  Show("<style>.live { behavior: subscribing_behavior }</style><div id='status' class='live'/>");
  HELEMENT status = Find(u"status");
  HTMLayoutSetAttributeByName(status, "class", u"");
  // Emptying the class detached the behaviour. It is attached again with subscribing switched off,
  // so a delivery now could come just from a subscription that survived the detaching.
  behavior_->subscribes = false;
  HTMLayoutSetAttributeByName(status, "class", u"live");
  window_.SendNotification(kEvent, 0);
  EXPECT_THAT(behavior_->notified, IsEmpty());
}

TEST_F(BehaviorInHtmlWindowTest, SubscribingTwiceDeliversTwice) {
  Show("<div id='status' style='behavior: subscribing_behavior'/>");
  // Attaching has already subscribed the element; the second request is kept beside the first and
  // not merged with it.
  behavior_->SubscribeToNotification(kEvent, Find(u"status"));
  window_.SendNotification(kEvent, 0);
  EXPECT_EQ(behavior_->notified.size(), 2u);
}

TEST_F(BehaviorInHtmlWindowTest, SubscribedFlagStaysOnceSet) {
  Show("<div id='status' style='behavior: subscribing_behavior'/>");
  Show("<p>no behaviour here</p>");
  // The new page has no subscribed element, so the flag tells that a subscription was made at some
  // time, not that one is in force.
  EXPECT_TRUE(behavior_->IsSubscribed());
}

TEST_F(BehaviorInHtmlWindowTest, CommandAimedAtTheBehaviourByNameReachesIt) {
  Show("<div id='status' style='behavior: subscribing_behavior'/>");
  ZmHtm_Command command(u"behavior:subscribing_behavior:refresh", Find(u"status"), &window_);
  EXPECT_TRUE(command.Execute(window_.GetHwnd()));
  ASSERT_EQ(behavior_->aimedAtMe.size(), 1u);
  // The text is split at its colons. The second part picks the behaviour, which still receives all
  // the parts, its own name included.
  EXPECT_THAT(behavior_->aimedAtMe[0], ElementsAre(u"behavior", u"subscribing_behavior", u"refresh"));
}

}  // namespace
}  // namespace behaviors::testing
