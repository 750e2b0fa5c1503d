// The security page over the simulated engine: the boxes' words and activity, the services and their buttons,
// the popup's side and its details.

#include "pages/shields/ZmBehav_PageSecurity.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ShieldPagesTesting.h"
#include "hlrender/Geometry.h"
#include "pages/shields/ShieldPageParts.h"

namespace shieldpages::testing {
namespace {

// The layout carries the popup's test: the page spans x = 200 to 600, box_web lies at 200 to 300
// in its left half, and box_right at 450 to 550 in its right half. The outer margin leaves room
// for a popup on either side. The "kept" texts in box_exchange reveal whether anything overwrites
// a box whose shield has no provider.
constexpr char kSecurity[] =
    "<style>body { margin: 0; } .shield_box { display: block; width: 100px; height: 40px; }</style>"
    "<div id='security' popup_id='detail' style='behavior: ZmBehav_PageSecurity; width: 400px; margin: 200px'>"
    "<div class='shield_box' id='box_web' provider='WebShield' labels='web_label'>"
    "<span class='activity'></span><div class='name' IDS='8624'></div><div class='reflection'></div></div>"
    "<div class='shield_box' id='box_exchange' provider='ExchangeShield' STATUS='kept'>"
    "<span class='activity'>kept</span><div class='reflection'></div></div>"
    "<div class='shield_box' id='box_right' provider='FileSystemShield' style='margin-left: 250px'>"
    "<span class='activity'></span><div class='reflection'></div></div>"
    "<button id='streaming_updates_button'>Streaming</button>"
    "<button id='reputation_service_button'>Reputation</button></div>"
    "<div id='detail'><span id='status'></span><span id='traffic_values'></span><span id='last_scanned_value'></span>"
    "<span id='last_positive_value'></span><span id='traffic_label'></span><span id='last_scanned_label'></span>"
    "<span id='last_positive_label'></span><span id='shield_name'></span></div>"
    "<span id='web_label1'>Traffic</span>";

// WebShield is started and FileSystemShield is in state 1, while ExchangeShield is deliberately
// given no provider. The behaviour belongs to app_ once linked; security_ only lets the tests call
// its handlers directly.
class ZmBehav_PageSecurityTest : public ShieldPagesTest {
 protected:
  ZmBehav_PageSecurityTest() {
    auto behavior = std::make_unique<ZmBehav_PageSecurity>(app_);
    security_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    SetShieldState(u"WebShield", 3);
    SetShieldState(u"FileSystemShield", 1);
  }
  // Serves one chosen timer without moving the clock, so no other timer comes due in between.
  void Tick(UINT_PTR timer) {
    TIMER_PARAMS params;
    params.timerId = timer;
    security_->handle_timer(Find("#security"), params);
  }
  // A null target stands for a mouse that is over no element. No position is set, so a box is
  // found through the target alone.
  BOOL MoveOver(const char* target) {
    MOUSE_PARAMS params;
    params.cmd = MOUSE_MOVE;
    params.target = target != nullptr ? static_cast<HELEMENT>(Find(target)) : nullptr;
    return security_->handle_mouse(Find("#security"), params);
  }
  // Both rectangles of a comparison come from here, so they share the root's coordinates and
  // include borders but not margins.
  static RECT Box(const htmlayout::dom::element& element) {
    RECT box{};
    HTMLayoutGetElementLocation(element, &box, ROOT_RELATIVE | BORDER_BOX);
    return box;
  }

  ZmBehav_PageSecurity* security_ = nullptr;
};

TEST_F(ZmBehav_PageSecurityTest, TheAttachWritesTheWordsAndTheActivityWithoutScanning) {
  // Set before Show, so that the sample taken on attaching already finds 9 and 2. That sample has
  // nothing to be compared with, hence no scanning mark.
  SetActivity(u"WebShield", 9, 2);
  Show(kSecurity);
  EXPECT_EQ(Attribute("#security", "service"), u"running");
  EXPECT_EQ(Attribute("#box_web", "STATUS"), u"STARTED");
  EXPECT_EQ(Text("#box_web .activity"), u"9 / 2");
  EXPECT_EQ(Attribute("#box_web", "scanning"), u"<absent>");
  EXPECT_EQ(Attribute("#box_exchange", "STATUS"), u"kept") << "a shield the engine lacks";
  EXPECT_EQ(Text("#box_exchange .activity"), u"kept");
}

TEST_F(ZmBehav_PageSecurityTest, EveryActivitySampleWritesTheWordAndMarksAChange) {
  Show(kSecurity);
  // The state changes while the counters stay as they were, which shows that the word is rewritten
  // on each sample but does not by itself count as scanning.
  SetShieldState(u"WebShield", 2);
  Tick(kActivityTimer);
  EXPECT_EQ(Attribute("#box_web", "STATUS"), u"PAUSED");
  EXPECT_EQ(Attribute("#box_web", "scanning"), u"<absent>");
  SetActivity(u"WebShield", 1, 1);
  Tick(kActivityTimer);
  EXPECT_EQ(Attribute("#box_web", "scanning"), u"");
  EXPECT_EQ(Text("#box_web .activity"), u"1 / 1");
  // The counters are still 1 and 1, equal to the previous sample, so the mark lasts for just one
  // period.
  Tick(kActivityTimer);
  EXPECT_EQ(Attribute("#box_web", "scanning"), u"<absent>");
}

TEST_F(ZmBehav_PageSecurityTest, TheServicesComeFromTheEngine) {
  SetEngineState(u"CloudConnected", 1);
  SetProperty(u"zemrocfg://zemro5/Common/StreamingUpdates", 1);
  SetProperty(u"zemrocfg://zemro5/Common/ReputationServices", 0);
  Show(kSecurity);
  EXPECT_EQ(Attribute("#security", "connection"), u"established");
  // The attribute is spelled this way by the behaviour, so lookups have to keep the spelling.
  EXPECT_EQ(Attribute("#security", "streaming_updateds"), u"enabled");
  EXPECT_EQ(Attribute("#security", "rep_service"), u"disabled");
  SetEngineState(u"CloudConnected", 0);
  // The connection follows the protection event at once; the service state below is picked up by
  // the refresh timer.
  window_.SendNotification(AppEvent::kProtectionChanged, 0);
  EXPECT_EQ(Attribute("#security", "connection"), u"dead");
  SetEngineState(u"ServiceStopped", 1);
  Tick(kRefreshTimer);
  EXPECT_EQ(Attribute("#security", "service"), u"stopped");
}

TEST_F(ZmBehav_PageSecurityTest, AServiceButtonTurnsItsSettingOverOnlyWhenItCanBeRead) {
  struct Row {
    const char* what;
    int32_t stored;
    bool failing;
    const char* written;
  };
  // A setting other than zero is turned to 0, so 5 becomes 0 and not 4 or 1, and 0 becomes 1. The
  // failing row stores 0 on purpose: treating the failed read as a zero would write a 1, and the
  // test would notice.
  const Row rows[] = {
      {"five", 5, false, "SetPropertyInt(zemrocfg://zemro5/Common/StreamingUpdates, 0) -> 0"},
      {"zero", 0, false, "SetPropertyInt(zemrocfg://zemro5/Common/StreamingUpdates, 1) -> 0"},
      {"a failing read", 0, true, nullptr},
  };
  Show(kSecurity);
  for (const Row& row : rows) {
    SetProperty(u"zemrocfg://zemro5/Common/StreamingUpdates", row.stored);
    if (row.failing) {
      InjectFailure("GetPropertyInt", 5);
    }
    engine_.ClearJournal();
    EXPECT_TRUE(security_->OnCommand(u"streaming_updates_button", Find("#security"), Find("#streaming_updates_button")))
        << row.what;
    // The text stops before the value, so a write of whatever number would be found in the failing
    // row.
    EXPECT_EQ(Journaled("SetPropertyInt(zemrocfg://zemro5/Common/StreamingUpdates"), row.written != nullptr)
        << row.what;
    if (row.written != nullptr) {
      EXPECT_TRUE(Journaled(row.written)) << row.what;
      EXPECT_EQ(std::u16string(window_.GetRootElement().get_attribute("streaming_updateds")),
                row.stored == 0 ? u"enabled" : u"disabled")
          << row.what << ": shown on the document's root";
    }
  }
  EXPECT_FALSE(security_->OnCommand(u"other_button", Find("#security"), Find("#security")));
}

TEST_F(ZmBehav_PageSecurityTest, ThePopupShowsTheHoveredBoxsShield) {
  SetActivity(u"WebShield", 4, 2, u"C:\\page.html", u"");
  Show(kSecurity);
  BEHAVIOR_EVENT_PARAMS event;
  // SINKING marks the phase in which an event travels down to its target, so the page hears the
  // request before the popup itself does. The handler answers false to let the event go on.
  event.cmd = POPUP_REQUEST | SINKING;
  event.heTarget = Find("#detail");
  // The hover state tells the behaviour which box the popup is for; the event names only the
  // popup.
  Find("#box_exchange").set_state(STATE_HOVER);
  EXPECT_FALSE(security_->handle_event(Find("#security"), event));
  EXPECT_EQ(Attribute("#status", "STATUS"), u"WAITING") << "the detail shows a shield the engine lacks as waiting";
  // The first argument holds the bits to set and the second those to clear. Without this two boxes
  // would be hovered at once.
  Find("#box_exchange").set_state(0, STATE_HOVER);
  Find("#box_web").set_state(STATE_HOVER);
  EXPECT_FALSE(security_->handle_event(Find("#security"), event));
  EXPECT_EQ(Attribute("#status", "STATUS"), u"STARTED");
  EXPECT_EQ(Text("#traffic_values"), u"4 / 2");
  EXPECT_EQ(Text("#last_scanned_value"), u"C:\\page.html");
  EXPECT_EQ(Text("#traffic_label"), u"Traffic");
  EXPECT_EQ(Text("#shield_name"), u"WEB SHIELD");
}

TEST_F(ZmBehav_PageSecurityTest, ThePopupTheEngineShowsForTheMouseIsFilledWhenItOpens) {
  SetActivity(u"WebShield", 4, 2, u"C:\\page.html", u"");
  Show(kSecurity);
  const RECT box = Box(Find("#box_web"));
  // A real window message takes the whole path through hit testing, timer and popup request, where
  // the test above calls the handler itself. The offset of 5 pixels lies well within the box of
  // 100 by 40.
  SendMessageW(window_.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(box.left + 5, box.top + 5));
  Pass(350);
  ASSERT_TRUE(Find("#detail").get_state(STATE_POPUP));
  EXPECT_EQ(Attribute("#status", "STATUS"), u"STARTED");
  EXPECT_EQ(Text("#traffic_values"), u"4 / 2");
  EXPECT_EQ(Text("#shield_name"), u"WEB SHIELD");
}

TEST_F(ZmBehav_PageSecurityTest, ThePopupOpensBesideTheBoxTowardsTheMiddle) {
  Show(kSecurity);
  struct Row {
    const char* box;
    bool leftOfAnchor;
  };
  // For box_web the popup's right edge meets the left edge of the reflection; for box_right its
  // left edge meets the right edge. In both cases the popup's bottom is level with the
  // reflection's top.
  const Row rows[] = {{"#box_web", true}, {"#box_right", false}};
  for (const Row& row : rows) {
    MoveOver(row.box);
    EXPECT_TRUE(Find(row.box).get_state(STATE_CURRENT)) << row.box;
    // The popup waits for its timer, so the clock has to move before it can be measured. The
    // current mark is checked earlier because it does not wait.
    Pass(350);
    ASSERT_TRUE(Find("#detail").get_state(STATE_POPUP)) << row.box;
    const RECT popup = Box(Find("#detail"));
    const RECT anchor = Box(Find(row.box).find_first(".reflection"));
    if (row.leftOfAnchor) {
      EXPECT_EQ(popup.right, anchor.left) << row.box << ": placement 7";
    } else {
      EXPECT_EQ(popup.left, anchor.right) << row.box << ": placement 9";
    }
    EXPECT_EQ(popup.bottom, anchor.top) << row.box;
  }
  // Leaving takes effect at once: the popup and the mark are gone without any time passing.
  EXPECT_FALSE(MoveOver(nullptr));
  EXPECT_FALSE(Find("#detail").get_state(STATE_POPUP));
  EXPECT_FALSE(Find("#box_right").get_state(STATE_CURRENT));
}

}  // namespace
}  // namespace shieldpages::testing
