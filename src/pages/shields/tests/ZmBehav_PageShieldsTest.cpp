// The shields ring over the simulated engine: the sector under the mouse, its popup on the manual clock, the
// press, the activity marks and the refresh of the centre's items.

#include "pages/shields/ZmBehav_PageShields.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShieldPagesTesting.h"
#include "hlrender/Geometry.h"
#include "pages/shields/ShieldPageParts.h"
#include "win32/Window.h"

namespace shieldpages::testing {
namespace {

// The sectors differ on purpose: s1 has a shield mark, a page and labels, s2 has a mark but no
// page, and s3 has no mark. The beigel element has a fixed size because the ring's centre is
// computed from it. The label prefix web_label is completed by the digits 1 to 3 of the spans at
// the end.
constexpr char kRing[] =
    "<style>body { margin: 0; } .sector, #detail span { display: block; height: 10px; }</style>"
    "<div id='shields' popup_id='detail' style='behavior: ZmBehav_PageShields'>"
    "<div id='beigel' style='margin-left: 100px; width: 200px; height: 100px'>"
    "<div provider='WebShield' id='item_web'><span class='activity'></span></div>"
    "<div provider='Firewall' id='item_fw'><span class='activity'></span></div></div>"
    "<div class='sector' id='s1' provider='WebShield' page='page_web' labels='web_label'><div class='shield'></div>"
    "<span class='activity'></span><div class='name'><div IDS='8624'></div></div></div>"
    "<div class='sector' id='s2' provider='FileSystemShield'><div class='shield'></div>"
    "<span class='activity'></span></div>"
    "<div class='sector' id='s3' provider='EmailShield'><span class='activity'></span></div>"
    "</div>"
    "<div id='detail'><span id='status'></span><span id='traffic_values'></span><span id='last_scanned_value'></span>"
    "<span id='last_positive_value'></span><span id='traffic_label'></span><span id='last_scanned_label'></span>"
    "<span id='last_positive_label'></span><span id='shield_name'></span></div>"
    "<span id='web_label1'>Traffic</span><span id='web_label2'>Scanned</span><span id='web_label3'>Found</span>";

// The three shields named in sectors are started, while the firewall gets no provider. Mouse
// events go straight to the behaviour with a computed position, so the sector is found by geometry
// and not by the element under the mouse.
class ZmBehav_PageShieldsTest : public ShieldPagesTest {
 protected:
  ZmBehav_PageShieldsTest() {
    auto behavior = std::make_unique<ZmBehav_PageShields>(app_);
    shields_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    for (const char16_t* shield : {u"WebShield", u"FileSystemShield", u"EmailShield"}) {
      SetShieldState(shield, 3);
    }
  }
  // Returns void because ASSERT_EQ needs it; a failure there leaves only this helper, not the test
  // that called it.
  void ShowRing() {
    Show(kRing);
    // The behaviour makes no sector current while the window is inactive, so the mouse tests
    // depend on this call.
    SetActiveWindow(owner_);
    RECT box{};
    ASSERT_EQ(HTMLayoutGetElementLocation(Find("#beigel"), &box, ROOT_RELATIVE | BORDER_BOX), HLDOM_OK);
    // The ring's centre is the middle of the element moved by 20 to the right and 30 down. With
    // the left edge at 100 and a width of 200, x is 100 + 100 + 20 = 220; with a height of 100, y
    // is the top plus 80.
    centre_ = POINT{box.left + (box.right - box.left) / 2 + 20, box.top + (box.bottom - box.top) / 2 + 30};
  }
  // A mouse event at the offset from the ring's centre; the behaviour's answer.
  bool Mouse(UINT command, int dx, int dy) {
    MOUSE_PARAMS params;
    params.cmd = command;
    params.pos = POINT{centre_.x + dx, centre_.y + dy};
    return shields_->handle_mouse(Find("#shields"), params) != FALSE;
  }
  bool Current(const char* sector) const { return Find(sector).get_state(STATE_CURRENT); }
  bool PopupShown() const { return Find("#detail").get_state(STATE_POPUP); }
  void Tick(UINT_PTR timer) {
    TIMER_PARAMS params;
    params.timerId = timer;
    shields_->handle_timer(Find("#shields"), params);
  }
  // Sends the request as the engine would before opening the popup. The answer must be false, so
  // that the opening is not stopped.
  void RequestPopup() {
    BEHAVIOR_EVENT_PARAMS event;
    event.cmd = POPUP_REQUEST | SINKING;
    event.heTarget = Find("#detail");
    EXPECT_FALSE(shields_->handle_event(Find("#shields"), event));
  }

  ZmBehav_PageShields* shields_ = nullptr;
  POINT centre_{};
};

TEST_F(ZmBehav_PageShieldsTest, AMoveMakesASectorCurrentAndItsPopupOpensLater) {
  ShowRing();
  EXPECT_TRUE(Mouse(MOUSE_MOVE, 30, -120));
  EXPECT_TRUE(Current("#s1"));
  EXPECT_FALSE(PopupShown());
  // The two steps pin the delay exactly: nothing at 349 ms, open at 350 ms.
  Pass(349);
  EXPECT_FALSE(PopupShown());
  Pass(1);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(Attribute("#s1", "has_popup"), u"");
  RECT popup{};
  RECT anchor{};
  HTMLayoutGetElementLocation(Find("#detail"), &popup, ROOT_RELATIVE | BORDER_BOX);
  HTMLayoutGetElementLocation(Find("#s1"), &anchor, ROOT_RELATIVE | BORDER_BOX);
  EXPECT_EQ(popup.bottom, anchor.top) << "above the sector";
  // The offset differs by a pixel but stays in s1, so there is nothing to change and the move is
  // not reported as handled.
  EXPECT_FALSE(Mouse(MOUSE_MOVE, 31, -121)) << "the same sector again";
}

TEST_F(ZmBehav_PageShieldsTest, ThePopupIsFilledWithTheSectorsShield) {
  SetActivity(u"WebShield", 12, 3, u"C:\\file.txt", u"C:\\bad.exe");
  SetShieldState(u"WebShield", 2);
  ShowRing();
  Mouse(MOUSE_MOVE, 30, -120);
  // Runs the popup's timer directly, then the request is sent by hand; the next test reaches the
  // same contents through the clock alone.
  Tick(kPopupTimer);
  RequestPopup();
  EXPECT_EQ(Attribute("#status", "STATUS"), u"PAUSED");
  EXPECT_EQ(Text("#traffic_values"), u"12 / 3");
  EXPECT_EQ(Text("#last_scanned_value"), u"C:\\file.txt");
  EXPECT_EQ(Text("#last_positive_value"), u"C:\\bad.exe");
  EXPECT_EQ(Text("#traffic_label"), u"Traffic");
  EXPECT_EQ(Text("#last_scanned_label"), u"Scanned");
  EXPECT_EQ(Text("#last_positive_label"), u"Found");
  EXPECT_EQ(Text("#shield_name"), u"WEB SHIELD");
}

TEST_F(ZmBehav_PageShieldsTest, ThePopupTheEngineShowsIsFilledWhenItOpens) {
  SetActivity(u"WebShield", 12, 3, u"C:\\file.txt", u"C:\\bad.exe");
  SetShieldState(u"WebShield", 2);
  ShowRing();
  Mouse(MOUSE_MOVE, 30, -120);
  // No request is sent here: opening the popup has to raise it and so fill the details.
  Pass(350);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(Attribute("#status", "STATUS"), u"PAUSED");
  EXPECT_EQ(Text("#traffic_values"), u"12 / 3");
  EXPECT_EQ(Text("#last_scanned_value"), u"C:\\file.txt");
  EXPECT_EQ(Text("#last_positive_value"), u"C:\\bad.exe");
  EXPECT_EQ(Text("#traffic_label"), u"Traffic");
  EXPECT_EQ(Text("#shield_name"), u"WEB SHIELD");
}

TEST_F(ZmBehav_PageShieldsTest, AnotherSectorHidesThePopupAtOnceAndOpensItsOwnLater) {
  ShowRing();
  Mouse(MOUSE_MOVE, 30, -120);
  Pass(350);
  ASSERT_TRUE(PopupShown());
  EXPECT_TRUE(Mouse(MOUSE_MOVE, 120, -30));
  // Checked before the clock moves, so the old popup must go with the move itself. The new one
  // needs its own full 350 ms.
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(Current("#s1"));
  EXPECT_EQ(Attribute("#s1", "has_popup"), u"<absent>");
  EXPECT_TRUE(Current("#s2"));
  Pass(350);
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(Attribute("#s2", "has_popup"), u"");
}

TEST_F(ZmBehav_PageShieldsTest, LeavingTheRingOrThePageCancelsThePopup) {
  struct Row {
    const char* what;
    UINT command;
    int dx;
    int dy;
  };
  // The first two offsets are about 14 and 300 from the centre, outside the ring on either side.
  // The third lies in s3, inside the ring, and is refused only because that sector has no shield
  // mark.
  const Row rows[] = {
      {"inside the inner radius", MOUSE_MOVE, 10, -10},
      {"outside the outer radius", MOUSE_MOVE, 300, -10},
      {"a sector without a shield mark", MOUSE_MOVE, 120, 30},
      {"the mouse leaves the page", MOUSE_LEAVE, 0, 0},
  };
  ShowRing();
  for (const Row& row : rows) {
    Mouse(MOUSE_MOVE, 30, -120);
    // After 100 ms the popup's timer is still running, so the second event has to cancel it. The
    // 1000 ms that follow are far more than the remaining 250, so a timer left alive would show
    // the popup.
    Pass(100);
    Mouse(row.command, row.dx, row.dy);
    Pass(1000);
    EXPECT_FALSE(PopupShown()) << row.what;
    EXPECT_FALSE(Current("#s1")) << row.what;
    EXPECT_FALSE(Current("#s3")) << row.what << ": never current";
  }
}

TEST_F(ZmBehav_PageShieldsTest, APressOpensTheSectorsPage) {
  ShowRing();
  EXPECT_TRUE(Mouse(MOUSE_DOWN, 30, -120));
  EXPECT_TRUE(Mouse(MOUSE_DOWN, 120, -30)) << "a sector without a page";
  EXPECT_TRUE(Mouse(MOUSE_DOWN, 120, 30)) << "a sector without a shield mark";
  // All three presses count as handled, but only s1 has a page to load, so the window is offered a
  // single command.
  EXPECT_EQ(window_.commands, std::vector<std::u16string>{u"load_page:page_web"});
}

TEST_F(ZmBehav_PageShieldsTest, AnInactiveWindowOnlyDropsTheCurrentSector) {
  ShowRing();
  Mouse(MOUSE_MOVE, 30, -120);
  Pass(350);
  ASSERT_TRUE(PopupShown());
  // With no active window the next move takes the mark from s1 without giving it to s2, even
  // though the offset lies in s2.
  SetActiveWindow(nullptr);
  EXPECT_FALSE(Mouse(MOUSE_MOVE, 120, -30));
  EXPECT_FALSE(Current("#s1"));
  EXPECT_FALSE(Current("#s2"));
  EXPECT_TRUE(PopupShown()) << "the popup stays";
  EXPECT_FALSE(Mouse(MOUSE_DOWN, 30, -120));
  EXPECT_TRUE(window_.commands.empty());
}

TEST_F(ZmBehav_PageShieldsTest, ASectorIsMarkedScanningForOnePeriodAfterItsCounterChanged) {
  SetActivity(u"WebShield", 5, 1);
  ShowRing();
  EXPECT_EQ(Attribute("#s1", "scanning"), u"<absent>") << "the first sample only records";
  EXPECT_EQ(Text("#s1 .activity"), u"5 / 1") << "and shows the counters the centre shows";
  // The counters are still 5 and 1, so a second sample alone does not set the mark; a difference
  // is needed.
  Tick(kActivityTimer);
  EXPECT_EQ(Attribute("#s1", "scanning"), u"<absent>");
  SetActivity(u"WebShield", 6, 2);
  Tick(kActivityTimer);
  EXPECT_EQ(Attribute("#s1", "scanning"), u"");
  EXPECT_EQ(Text("#s1 .activity"), u"6 / 2");
  // Nothing has changed since the last sample, so this tick takes the mark away again.
  Tick(kActivityTimer);
  EXPECT_EQ(Attribute("#s1", "scanning"), u"<absent>");
  EXPECT_EQ(Attribute("#s3", "scanning"), u"<absent>") << "no shield mark";
}

TEST_F(ZmBehav_PageShieldsTest, AnotherPagesDetachLeavesThisPagesSectorsAndMemory) {
  SetActivity(u"WebShield", 5, 1);
  ShowRing();
  {
    // The second window shows the same page, served by the same linked behaviour, and is destroyed
    // at the end of the block. Its detach must remove only what belongs to its own page.
    RecordingWindow other;
    other.SetHtmlText(std::string("<html><body>") + kRing + "</body></html>");
    other.AttachHtml(u"", nullptr, true, owner_);
  }
  // Only the first counter moves, from 5 to 6. The mark appears only if the sample of 5 and 1 is
  // still remembered; had it been dropped, this tick would be a first sample, which records
  // without marking.
  SetActivity(u"WebShield", 6, 1);
  Tick(kActivityTimer);
  EXPECT_EQ(Attribute("#s1", "scanning"), u"");
  EXPECT_EQ(Text("#s1 .activity"), u"6 / 1");
}

TEST_F(ZmBehav_PageShieldsTest, TheRefreshWritesTheCentresItemsAndAStoppedServiceLeavesThem) {
  SetActivity(u"WebShield", 7, 4);
  SetEngineState(u"FirewallEnabled", 1);
  ShowRing();
  EXPECT_EQ(Attribute("#shields", "service"), u"running");
  EXPECT_EQ(Attribute("#item_web", "STATUS"), u"STARTED");
  EXPECT_EQ(Text("#item_web .activity"), u"7 / 4");
  EXPECT_EQ(Attribute("#item_fw", "STATUS"), u"WAITING") << "the firewall has no provider: the preset state";
  // Both values change before the tick, so the item would read INACTIVE if it were refreshed. It
  // keeps STARTED because the service counts as stopped, and catches up at the first refresh after
  // the service is back.
  SetShieldState(u"WebShield", 0);
  SetEngineState(u"ServiceStopped", 1);
  Tick(kRefreshTimer);
  EXPECT_EQ(Attribute("#shields", "service"), u"stopped");
  EXPECT_EQ(Attribute("#item_web", "STATUS"), u"STARTED");
  SetEngineState(u"ServiceStopped", 0);
  Tick(kRefreshTimer);
  EXPECT_EQ(Attribute("#item_web", "STATUS"), u"INACTIVE");
}

TEST_F(ZmBehav_PageShieldsTest, WithoutTheEngineThePageIsStoppedAndInert) {
  // Must come before the page is shown, because the page is marked as stopped while attaching. The
  // window is active and the offset lies in s1, so only the missing engine can explain the ignored
  // move.
  app_.core = nullptr;
  ShowRing();
  EXPECT_EQ(Attribute("#shields", "service_stopped"), u"");
  EXPECT_FALSE(Mouse(MOUSE_MOVE, 30, -120));
  EXPECT_FALSE(Current("#s1"));
}

}  // namespace
}  // namespace shieldpages::testing
