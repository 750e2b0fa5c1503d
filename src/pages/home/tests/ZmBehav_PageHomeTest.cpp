/*
 * Checks the home page's status part: colour, main text, issue lists, account line, reputation,
 * and the commands that resolve the issues. Tests set engine state, flags and properties first,
 * then show the page, whose attach reads them; later changes reach the page through a broadcast,
 * the poll timer or a direct call. The engine's call journal tells a cheap status read from a full
 * rebuild. The fixture installs two components and keeps a raw pointer to the behavior for direct
 * calls.
 */
#include "pages/home/ZmBehav_PageHome.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HomePageTesting.h"

namespace home::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The items under #templates carry the ids that the tests look for in the two .details lists,
// which start empty. Texts such as "before" and "karma", and IDS='1' on the user line, are
// starting values that show whether the behavior wrote there.
constexpr char kPage[] =
    "<div id='home' style='behavior: ZmBehav_PageHome'>"
    "<div id='status'><p id='main_status_text'>before</p><div class='details'></div>"
    "<a id='more_issues' hidden></a></div>"
    "<div id='shadow'><div id='summary'><div class='details'></div><span class='close' id='close'>x</span></div></div>"
    "<p id='user' IDS='1'>user</p><p id='karma'>karma</p>"
    "<div id='templates'>"
    "<p id='service_off'/><p id='shields_off'/><p id='some_shields_off'/><p id='antispam_off'/>"
    "<p id='autoupdate_off'/><p id='defs_out_of_date'/><p id='incompat'/><p id='inconsist'/>"
    "<p id='secure_dns_cant_run'/><p id='reboot_required'/><p id='wrong_time'/><p id='self_defense_off'/>"
    "<p id='firewall_off'/><p id='net_lock_on'/><p id='silent_mode_on'/><p id='version_outdated'/>"
    "<p id='shields_ok'/><p id='firewall_ok'/><p id='version_ok'/><p id='resolveallbutton'/>"
    "</div></div>";

class ZmBehav_PageHomeTest : public HomePageTest {
 protected:
  ZmBehav_PageHomeTest() {
    auto behavior = std::make_unique<ZmBehav_PageHome>(app_);
    home_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    InstallComponent(u"zis_cmp_fw");
    InstallComponent(u"zis_shl_web");
  }
  // Calls the handler with the poll timer's id, so a test decides when a poll happens and needs no
  // message loop.
  void Poll() {
    TIMER_PARAMS timer;
    timer.timerId = ZmBehav_PageHome::kPollTimer;
    EXPECT_TRUE(home_->handle_timer(Find("#home"), timer));
  }

  ZmBehav_PageHome* home_ = nullptr;
};

// One engine record and the page it has to produce. An empty string in shadowHidden means the
// hidden attribute is present, and "<absent>" means the overlay is open.
struct SummaryRow {
  const char* what;
  int32_t state;
  int32_t flags;
  int32_t selfDefense;
  const char16_t* colour;
  const char16_t* textId;
  std::vector<std::u16string> statusBox;
  std::vector<std::u16string> summary;
  const char16_t* moreIssues;  // the link's text, or null while it stays hidden
  const char16_t* shadowHidden;
};

// In the red row five flags give five issues. The status box takes the first two, the link counts
// the other 5 - 2 = 3, and the overlay opens with all five before its button. The green row has
// four issues but shows three in the box, with no link and no overlay. The ok items appear when
// the state is green without issues; state 1 without flags leaves the box empty. State 3 hides the
// stopped service's issue, which state 2 lists.
TEST_F(ZmBehav_PageHomeTest, TheStatusWordsDecideColourTextAndItems) {
  const SummaryRow rows[] = {
      {"state 1", 1, 0, 1, u"yellow", u"6138", {}, {u"resolveallbutton"}, nullptr, u""},
      {"state 7", 7, 0, 1, u"yellow", u"6138", {}, {u"resolveallbutton"}, nullptr, u""},
      {"green and all on",
       0,
       0,
       1,
       u"green",
       u"8430",
       {u"shields_ok", u"firewall_ok", u"version_ok"},
       {u"resolveallbutton"},
       nullptr,
       u""},
      {"red with five issues",
       2,
       0x1 | 0x20 | 0x80 | 0x100 | 0x800,
       1,
       u"red",
       u"8340",
       {u"shields_off", u"autoupdate_off"},
       {u"shields_off", u"autoupdate_off", u"defs_out_of_date", u"incompat", u"secure_dns_cant_run",
        u"resolveallbutton"},
       u"3 more issues",
       u"<absent>"},
      {"green with four issues",
       0,
       0x20 | 0x80 | 0x100 | 0x800,
       1,
       u"green",
       u"8430",
       {u"autoupdate_off", u"defs_out_of_date", u"incompat"},
       {u"resolveallbutton"},
       nullptr,
       u""},
      {"grey with the service stopped", 3, 0x1000, 0, u"gray", u"8045", {}, {u"resolveallbutton"}, nullptr, u""},
      {"red with the service stopped",
       2,
       0x1000,
       0,
       u"red",
       u"8340",
       {u"service_off", u"self_defense_off"},
       {u"resolveallbutton"},
       nullptr,
       u""},
      {"some shields off and the antispam off",
       1,
       0x00010004,
       1,
       u"yellow",
       u"6138",
       {u"some_shields_off", u"antispam_off"},
       {u"resolveallbutton"},
       nullptr,
       u""},
  };
  // The record has to be complete before Show, because the attach reads it.
  for (const SummaryRow& row : rows) {
    SCOPED_TRACE(row.what);
    SetEngineState(u"OverallState", row.state);
    SetEngineState(u"StatusFlags", row.flags);
    SetProperty(u"zemrocfg://zemro5/SelfDefense/SelfDefense", row.selfDefense);
    Show(kPage);
    EXPECT_EQ(Attribute("#home", "color"), row.colour);
    EXPECT_EQ(Attribute("#status", "color"), row.colour);
    EXPECT_EQ(Attribute("#summary", "color"), row.colour);
    EXPECT_EQ(Attribute("#main_status_text", "IDS"), row.textId);
    // The ids are compared in order, so a change in the order of the issues fails here too.
    EXPECT_THAT(ChildIds("#status .details"), ElementsAreArray(row.statusBox));
    EXPECT_THAT(ChildIds("#summary .details"), ElementsAreArray(row.summary));
    if (row.moreIssues != nullptr) {
      EXPECT_EQ(Attribute("#more_issues", "hidden"), u"<absent>");
      EXPECT_EQ(Find("#more_issues").text(), row.moreIssues);
    } else {
      EXPECT_EQ(Attribute("#more_issues", "hidden"), u"");
    }
    EXPECT_EQ(Attribute("#shadow", "hidden"), row.shadowHidden);
  }
}

TEST_F(ZmBehav_PageHomeTest, TheStatusTextIsTheUpperCasedString) {
  SetEngineState(u"OverallState", 2);
  Show(kPage);
  // The window localizes the page after the attach; the engine's next broadcast writes the text again.
  window_.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_EQ(Find("#main_status_text").text(), u"YOU ARE NOT PROTECTED");
  EXPECT_EQ(Attribute("#home", "version"), u"paid");
}

TEST_F(ZmBehav_PageHomeTest, WithoutTheFirewallInterfaceTheFirewallFlagShowsShieldsOffOnce) {
  app_.firewall = nullptr;
  SetEngineState(u"OverallState", 2);
  // Flag 0x2 alone turns into the shields item when there is no firewall interface. 0x3 sets the
  // shields flag as well, and the item must still appear once, not twice.
  for (const auto& [flags, items] : {std::pair{0x2, std::vector<std::u16string>{u"shields_off"}},
                                     std::pair{0x3, std::vector<std::u16string>{u"shields_off"}}}) {
    SetEngineState(u"StatusFlags", flags);
    Show(kPage);
    EXPECT_THAT(ChildIds("#status .details"), ElementsAreArray(items)) << flags;
  }
}

// These three issues come from separate engine values, not from StatusFlags, and they keep a fixed
// order in the box. Three fit because the state is yellow, whereas the red row above stops at two.
TEST_F(ZmBehav_PageHomeTest, TheFirewallSwitchedOffAndTheInternetLockAreIssues) {
  SetEngineState(u"OverallState", 1);
  SetEngineState(u"FirewallEnabled", 0);
  SetProperty(u"zemrocfg://Firewall/Firewall/InternetLock", 1);
  SetEngineState(u"SilentMode", 1);
  Show(kPage);
  EXPECT_THAT(ChildIds("#status .details"), ElementsAre(u"firewall_off", u"net_lock_on", u"silent_mode_on"));
  // Reading the firewall for display must not begin a change on it.
  EXPECT_EQ(CallCount("Firewall::BeginChanges"), 0u);
}

TEST_F(ZmBehav_PageHomeTest, AFirewallOnItsWayIsNotFilteringYet) {
  SetEngineState(u"OverallState", 1);
  // State 2 still counts as switched off; state 3 takes the issue away. The box is then empty
  // because the overall state is yellow, and the ok items belong to a green one.
  SetEngineState(u"FirewallState", 2);
  Show(kPage);
  EXPECT_THAT(ChildIds("#status .details"), ElementsAre(u"firewall_off"));
  SetEngineState(u"FirewallState", 3);
  window_.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_THAT(ChildIds("#status .details"), IsEmpty());
}

TEST_F(ZmBehav_PageHomeTest, TheStatusRefreshIsAskedAtMostOnceAMinute) {
  struct Row {
    uint64_t secondsLater;
    size_t requests;
  };
  Show(kPage);
  ASSERT_EQ(CallCount("RefreshStatus"), 1u);
  // Each row's time counts from the last request.
  for (const Row row : {Row{59, 1}, Row{1, 1}, Row{1, 2}}) {
    clock_.Advance(row.secondsLater * 1000);
    Show(kPage);
    EXPECT_EQ(CallCount("RefreshStatus"), row.requests) << row.secondsLater;
  }
}

TEST_F(ZmBehav_PageHomeTest, APollRefreshesOnlyWhenTheRecordChanged) {
  Show(kPage);
  ASSERT_EQ(Attribute("#home", "color"), u"green");
  // Drops the calls made by the attach. After this GetStatus shows that a poll looked, and
  // IsSilentMode shows that it went on to rebuild the page.
  engine_.ClearJournal();
  clock_.Advance(ZmBehav_PageHome::kPollMilliseconds);
  Poll();
  EXPECT_EQ(CallCount("GetStatus"), 1u);
  EXPECT_EQ(CallCount("IsSilentMode"), 0u) << "an unchanged record rebuilds nothing";
  // The poll compares the new record with the one already shown, so this change makes the second
  // poll rebuild.
  SetEngineState(u"OverallState", 2);
  Poll();
  EXPECT_EQ(CallCount("IsSilentMode"), 1u);
  EXPECT_EQ(Attribute("#home", "color"), u"red");
}

TEST_F(ZmBehav_PageHomeTest, TheEnginesBroadcastsRefreshThePage) {
  Show(kPage);
  int32_t state = 0;
  for (const int code : {1, 2, 7, 24}) {
    // Switches between 2 and 1, starting with 2, so each code has to change the colour from the
    // one before. A code that did not refresh would leave the previous colour and fail.
    state = state == 2 ? 1 : 2;
    SetEngineState(u"OverallState", state);
    window_.SendNotification(static_cast<AppEvent>(code), 0);
    EXPECT_EQ(Attribute("#home", "color"), state == 2 ? u"red" : u"yellow") << code;
  }
  const std::u16string before = Attribute("#home", "color");
  // State 0 would turn the page green, so the unchanged colour shows that code 5 read nothing.
  SetEngineState(u"OverallState", 0);
  window_.SendNotification(AppEvent::kFileSignatureReady, 0);
  EXPECT_EQ(Attribute("#home", "color"), before) << "code 5 is not subscribed";
}

TEST_F(ZmBehav_PageHomeTest, TheAccountLineShowsTheAddressOrTheNoAccountString) {
  struct Row {
    const char16_t* address;
    const char16_t* text;
    const char16_t* ids;
  };
  // The page starts with IDS='1'. An address has to remove that attribute, or localization could
  // replace the address with a string; the empty address puts 7913 there instead.
  for (const Row row :
       {Row{u"", u"No account signed in", u"7913"}, Row{u"me@example.org", u"me@example.org", u"<absent>"}}) {
    ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://zemro5/Common/AccountEmail", row.address), 0u);
    Show(kPage);
    EXPECT_EQ(Find("#user").text(), row.text);
    EXPECT_EQ(Attribute("#user", "IDS"), row.ids);
  }
}

TEST_F(ZmBehav_PageHomeTest, AReputationBelowZeroHidesTheValue) {
  struct Row {
    int32_t reputation;
    const char16_t* hidden;
    const char16_t* text;
  };
  // Zero is a real reputation and is shown; -1 hides the element and leaves its text as the page
  // had it.
  for (const Row row :
       {Row{-1, u"", u"karma"}, Row{0, u"<absent>", u"Reputation: 0"}, Row{42, u"<absent>", u"Reputation: 42"}}) {
    SetProperty(u"zemrocfg://zemro5/Common/GamificationRepBasic", row.reputation);
    Show(kPage);
    EXPECT_EQ(Attribute("#karma", "hidden"), row.hidden) << row.reputation;
    EXPECT_EQ(Find("#karma").text(), row.text) << row.reputation;
  }
}

TEST_F(ZmBehav_PageHomeTest, TheMoreIssuesLinkOpensTheOverlayAndItsCloseHidesIt) {
  SetEngineState(u"OverallState", 2);
  // Four issues in a red state open the overlay at attach, which is why the test can start with
  // closing it.
  SetEngineState(u"StatusFlags", 0x1 | 0x20 | 0x80 | 0x100);
  Show(kPage);
  ASSERT_EQ(Attribute("#shadow", "hidden"), u"<absent>");
  MOUSE_PARAMS mouse;
  mouse.cmd = MOUSE_DOWN;
  mouse.pos = POINT{0, 0};
  mouse.pos_document = POINT{0, 0};
  // The handler is called on the page element and has to tell the two clicks apart by the target.
  mouse.target = Find("#close");
  home_->handle_mouse(Find("#home"), mouse);
  EXPECT_EQ(Attribute("#shadow", "hidden"), u"");
  mouse.target = Find("#more_issues");
  home_->handle_mouse(Find("#home"), mouse);
  EXPECT_EQ(Attribute("#shadow", "hidden"), u"<absent>");
}

// Two flag words and the service's state, with the application commands expected from them in
// order.
struct ResolveRow {
  const char* what;
  int32_t flags;
  int32_t updateFlags;
  int32_t serviceStopped;
  std::vector<std::u16string> commands;
};

// The first row's flags 0x1, 0x20 and 0x400 give the shields, auto-update and repair commands in
// that order. The last row has the same flags, but the service stays stopped, so nothing may run.
// Some shields off leads to the same command as all shields off. Outdated definitions lead to no
// command of the application.
TEST_F(ZmBehav_PageHomeTest, ResolveAllRunsTheCommandsOfOneFreshRecordInOrder) {
  const ResolveRow rows[] = {
      {"every issue", 0x1 | 0x20 | 0x400, 0x10 | 0x8, 0, {u"app:shields_on", u"app:auto_update_on", u"app:repair"}},
      {"some shields off", 0x00020000, 0, 0, {u"app:shields_on"}},
      {"definitions only", 0x80, 0x8, 0, {}},
      {"a stopped service that will not start", 0x1 | 0x20 | 0x400, 0, 1, {}},
  };
  // Shown once, before the rows set their flags. No broadcast or poll follows, so ResolveAllIssues
  // has to read the record itself to find the right commands.
  Show(kPage);
  for (const ResolveRow& row : rows) {
    SCOPED_TRACE(row.what);
    SetEngineState(u"StatusFlags", row.flags);
    SetEngineState(u"StatusUpdateFlags", row.updateFlags);
    SetEngineState(u"ServiceStopped", row.serviceStopped);
    // The application's list of calls grows over the rows, so its length before the call marks
    // where this row's commands begin.
    const size_t before = app_.Calls(u"runCommand").size();
    home_->ResolveAllIssues();
    // The update page's steps have no window here; only the application's own commands are compared.
    std::vector<std::u16string> commands;
    const std::vector<std::u16string> all = app_.Calls(u"runCommand");
    std::copy_if(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(), std::back_inserter(commands),
                 [](const std::u16string& command) { return command.starts_with(u"app:"); });
    EXPECT_THAT(commands, ElementsAreArray(row.commands));
  }
}

}  // namespace
}  // namespace home::testing
