// The clean-up service's page over the simulated engine on the manual clock: the five tasks' sessions shown as
// status, percentage and text, the phases of the phased task, the offer after a clean-up, the attachment's checks
// and the refresh timer of each page.

#include "tools/skipfast/ZmBehav_Skipfast.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "browser/ZmChromiumWnd.h"
#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"
#include "pages/testing/PageTest.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/settings/Settings.h"
#include "win32/WindowStyles.h"

namespace {

// The state keys of the five tasks' sessions, in the page's order.
constexpr std::array<const char16_t*, 5> kSessionKeys = {u"DustRangerCleanSession", u"DustRangerTweakSession",
                                                         u"DustRangerFirstSession", u"DustRangerBootSession",
                                                         u"DustRangerSecondSession"};
constexpr char16_t kCleaningResult[] = u"zemrocfg://zemro5/DustRanger/CleaningResult";
constexpr char16_t kGarbage[] = u"zemrocfg://zemro5/DustRanger/Garbage";
// Has to equal the `url` of the browser widget in `kPage`, because the expected offer address is
// built from it.
constexpr int32_t kOfferElement = 7;

// `id` tells pages in different windows apart; `browser` is the markup of the browser element and
// may be empty for a page without one.
std::string PageMarkup(const char* id, const char* browser) {
  return std::string("<div id='") + id +
         "' style='behavior: ZmBehav_Skipfast'><div class='progress'><span class='percent'></span></div>"
         "<div id='progress_text'></div>" +
         browser + "</div>";
}

const std::string kPage = PageMarkup("skipfast", "<widget id='chromium_window' type='Chromium' url='7'></widget>");

// Registers itself for as long as it lives and resets the source to null at its end, so one
// instance at a time is the rule. Copying is deleted because a copy's end would unregister the
// original.
class FixedIpmSource final : public remotecontent::IpmRequestSource {
 public:
  FixedIpmSource() { remotecontent::SetIpmRequestSource(this); }
  ~FixedIpmSource() override { remotecontent::SetIpmRequestSource(nullptr); }
  FixedIpmSource(const FixedIpmSource&) = delete;
  FixedIpmSource& operator=(const FixedIpmSource&) = delete;

  bool IsEngineConnected() const override { return true; }
  // A fixed base address makes the offer's address the same for the page and for the expectation.
  std::u16string GetIpmBaseUrl() const override { return u"https://ipm.test/api/"; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {}; }
};

// A browser window that notes every address it is asked to show.
class RecordingBrowser : public ZmChromiumWnd {
 public:
  RecordingBrowser(const CefWindowParams& params, std::vector<std::u16string>& shown)
      : ZmChromiumWnd(params), shown_(shown) {}
  void Navigate(const std::u16string& url) override {
    // Noted before the base class acts on it, so the record does not depend on how the navigation
    // goes.
    shown_.push_back(url);
    ZmChromiumWnd::Navigate(url);
  }

 private:
  std::vector<std::u16string>& shown_;
};

class ZmBehav_SkipfastTest : public pagetest::PageTest<apptest::ContextApp> {
 protected:
  ZmBehav_SkipfastTest() {
    ConnectEngine(pagetest::kLog);
    OpenEngineControl();
    UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
    auto behavior = std::make_unique<ZmBehav_Skipfast>(app_);
    skipfast_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    app_.chromiumWindowMaker = [this](const CefWindowParams& params) {
      // A real child window of one by one pixel inside the parent the page names; its navigations
      // end up in this fixture's `shown_`.
      auto* browser = new RecordingBrowser(params, shown_);
      browser->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, params.parent, nullptr);
      return browser;
    };
  }

  // The session of task 1 to 5, "state;progress" or "state;progress;stage"; empty for none.
  void SetSession(size_t task, const char16_t* session) const {
    // Tasks count from 1 and the array from 0, so task 5 uses the key at index 4; a task outside 1
    // to 5 would read past the array.
    ASSERT_EQ(engine_.Core().SetPropertyString(
                  (std::u16string(u"zemrocfg://enginesim/State/") + kSessionKeys[task - 1]).c_str(), session),
              0u);
  }
  void ClearSessions() const {
    for (size_t task = 1; task <= kSessionKeys.size(); ++task) {
      SetSession(task, u"");
    }
  }
  // A result of the service, so that a page no longer awaits its first scan.
  static void HaveResults() { ASSERT_EQ(kdw::settings::SetProperty(kGarbage, 3), 0u); }
  static void SetCleaningResult(int32_t value) { ASSERT_EQ(kdw::settings::SetProperty(kCleaningResult, value), 0u); }
  // Sends the notification through the first window alone, and only a page subscribed to it
  // refreshes. Tests use that to show that a page is not subscribed.
  void Refresh() { window_.SendNotification(AppEvent::kScanProgress, 0); }
  // Moving the clock is not enough: the timer messages that came due have to be dispatched before
  // the page acts on them.
  void Advance(uint64_t milliseconds) {
    clock_.Advance(milliseconds);
    win32::testing::DispatchPending();
  }
  std::u16string Page(const char* name) const { return Attribute("#skipfast", name); }
  std::u16string Percent() const { return Attribute(".progress", "percent"); }
  static std::u16string String(UINT id) { return htmlui::LanguageString(id); }
  // How many refreshes read the sessions since the journal was last cleared: each reads the first task first.
  size_t Refreshes() const {
    // The journal grows until a test clears it, so a count is meaningful only from the last
    // ClearJournal on. Searching again from `at + 1` steps past the match just counted.
    const std::string journal = engine_.Journal();
    const std::string firstRead = "FindFirstTaskSession({DD97123B-2995-45BD-B405-53A4AD2B57C2}";
    size_t count = 0;
    for (size_t at = journal.find(firstRead); at != std::string::npos; at = journal.find(firstRead, at + 1)) {
      ++count;
    }
    return count;
  }
  // Counts navigations to the offer's address alone; another address the browser is sent to does
  // not disturb the figure.
  size_t OffersShown() const { return static_cast<size_t>(std::count(shown_.begin(), shown_.end(), OfferAddress())); }
  static std::u16string OfferAddress() {
    std::u16string url;
    EXPECT_EQ(BuildIpmRequestUrl(url, kOfferElement), 0);
    return url;
  }

  ZmBehav_Skipfast* skipfast_ = nullptr;
  std::vector<std::u16string> shown_;
};

struct SessionRow {
  const char* label;
  // Pairs of task number, from 1, and session text; tasks not named have no session.
  std::vector<std::pair<size_t, const char16_t*>> sessions;
  const char16_t* status;
  const char16_t* percent;
  UINT text;  // 0: an empty text
  bool paused;
};

TEST_F(ZmBehav_SkipfastTest, TheFirstRunningTaskInOrderIsShownWithTheTextOfItsTaskAndStage) {
  HaveResults();
  Show(kPage);
  // The rows run on one page, so what it remembers passes from row to row: a paused task leaves
  // the percentage alone, and its 0 comes from the ready row before. The stage 4294967297 is 2^32
  // + 1; cut to 32 bits it would be 1 and give text 61339 instead of the task's own 61338.
  const SessionRow rows[] = {
      {"two running: the first in order", {{3, u"1;20"}, {1, u"1;10"}}, u"running", u"10", 61338, false},
      {"task 2", {{2, u"1;30"}, {4, u"1;35"}}, u"running", u"30", 61337, false},
      {"task 3 early", {{3, u"1;2"}}, u"running", u"2", 61335, false},
      {"task 3 later", {{3, u"1;3"}}, u"running", u"3", 61336, false},
      {"task 4 has no text", {{4, u"1;40"}}, u"running", u"40", 0, false},
      {"stage 1 of task 4", {{4, u"1;41;1"}}, u"running", u"41", 61339, false},
      {"stage 3 of task 2", {{2, u"1;42;3"}}, u"running", u"42", 61339, false},
      {"a stage with high bits is no stage", {{1, u"1;43;4294967297"}}, u"running", u"43", 61338, false},
      {"stage 4 is no stage", {{3, u"1;1;4"}}, u"running", u"1", 61335, false},
      {"progress 4 counts as 3", {{1, u"1;4"}}, u"running", u"3", 61338, false},
      {"only the last task's state counts when none runs", {{1, u"2;50"}}, u"ready", u"0", 0, false},
      {"paused", {{5, u"2;1"}}, u"running", u"0", 0, true},
      {"paused too", {{5, u"3;1"}}, u"running", u"0", 0, true},
      {"stopped", {{5, u"4;2"}}, u"ready", u"0", 0, false},
      {"finished", {{5, u"5;6"}}, u"ready", u"0", 0, false},
      {"none", {}, u"ready", u"0", 0, false},
  };
  for (const SessionRow& row : rows) {
    // Sessions stay in the engine until overwritten, so one left from the previous row could be
    // picked as the first running task.
    ClearSessions();
    for (const auto& [task, session] : row.sessions) {
      SetSession(task, session);
    }
    Refresh();
    EXPECT_EQ(Page("status"), row.status) << row.label;
    EXPECT_EQ(Percent(), row.percent) << row.label;
    EXPECT_EQ(Attribute(".progress", "paused"), row.paused ? u"" : u"<absent>") << row.label;
    // The row holds a plain pointer; without the string object the comparison would be between
    // addresses and not texts.
    if (row.status == std::u16string(u"ready")) {
      EXPECT_EQ(Page("stage"), u"init") << row.label;
      EXPECT_EQ(Text(".percent"), u"") << row.label;
      EXPECT_EQ(Text("#progress_text"), u"") << row.label;
    } else {
      EXPECT_EQ(Text("#progress_text"), row.text == 0 ? u"" : String(row.text)) << row.label;
    }
    if (!row.paused && row.status == std::u16string(u"running")) {
      EXPECT_EQ(Text(".percent"), std::u16string(row.percent) + u"%") << row.label;
    }
  }
  ClearSessions();
  // The page is "ready" from the last row and has to stay so.
  SetSession(5, u"7;1");
  Refresh();
  EXPECT_EQ(Page("status"), u"ready") << "a state above 5 changes nothing";
}

TEST_F(ZmBehav_SkipfastTest, WithNoResultYetThePageAwaitsTheFirstScanWithTheLastTasksProgress) {
  // Set before the page is shown, because attaching already reads the sessions. The task is
  // stopped at 30, yet the page shows "running" with 30 since no result exists.
  SetSession(5, u"4;30");
  Show(kPage);
  EXPECT_EQ(app_.Calls(u"runCommand"), std::vector<std::u16string>{u"app:skipfast_start_scan"});
  EXPECT_EQ(Page("status"), u"running");
  EXPECT_EQ(Percent(), u"30");
  EXPECT_EQ(Text(".percent"), u"30%");
  EXPECT_EQ(Text("#progress_text"), u"");
  HaveResults();
  Refresh();
  EXPECT_EQ(Page("status"), u"ready") << "a result ends the wait";
}

TEST_F(ZmBehav_SkipfastTest, ThePhasedTaskShowsItsPhasesAndMovesAThirdOfTheWayOnARepeatedOne) {
  HaveResults();
  Show(kPage);
  struct PhaseRow {
    const char16_t* session;
    const char16_t* percent;
    UINT text;
  };
  // A new phase sets its own figure and a repeated one moves on: from 50 by 10, a third of the 30
  // up to phase 5's 80, and from 80 by 6, a third of the 20 up to 100, rounded down. Phase 6 stays
  // at 86, and going back to phase 1 changes the text but does not lower the percentage.
  for (const PhaseRow& row :
       {PhaseRow{u"1;1", u"25", 61335}, PhaseRow{u"1;2", u"50", 61335}, PhaseRow{u"1;2", u"60", 61335},
        PhaseRow{u"1;3", u"60", 61336}, PhaseRow{u"1;4", u"60", 61336}, PhaseRow{u"1;5", u"80", 61336},
        PhaseRow{u"1;5", u"86", 61336}, PhaseRow{u"1;6", u"86", 61336}, PhaseRow{u"1;6", u"86", 61336},
        PhaseRow{u"1;1", u"86", 61335}}) {
    SetSession(5, row.session);
    Refresh();
    EXPECT_EQ(Percent(), row.percent) << crt::Utf16ToUtf8(row.session);
    EXPECT_EQ(Text("#progress_text"), String(row.text)) << crt::Utf16ToUtf8(row.session);
  }
  // The refresh in between lets the page see the task stopped; otherwise "1;1" would continue the
  // old run and stay at 86.
  SetSession(5, u"4;1");
  Refresh();
  SetSession(5, u"1;1");
  Refresh();
  EXPECT_EQ(Percent(), u"25") << "a new run starts from 0";
}

TEST_F(ZmBehav_SkipfastTest, ANewRunResetsThePageAndIsFollowedFasterUntilTheNextCheck) {
  HaveResults();
  SetCleaningResult(0);
  Show(kPage);
  // Put on by hand so that its removal by the new run can be seen.
  Find("#skipfast").set_attribute("showing_free_clean", u"");
  engine_.ClearJournal();
  SetSession(1, u"1;10");
  Refresh();
  EXPECT_EQ(Page("showing_free_clean"), u"<absent>");
  EXPECT_EQ(Percent(), u"10");
  engine_.ClearJournal();
  // 199 ms and then 1 ms pin the interval from both sides: a timer at the usual 500 ms would still
  // be silent after 200.
  Advance(199);
  EXPECT_EQ(Refreshes(), 0u);
  Advance(1);
  EXPECT_EQ(Refreshes(), 1u) << "200 ms after the start";
  engine_.ClearJournal();
  // Two steps, so that the timer comes due and is dispatched once in each.
  Advance(200);
  Advance(200);
  EXPECT_EQ(Refreshes(), 2u) << "the run goes on: still every 200 ms";
}

TEST_F(ZmBehav_SkipfastTest, AFinishedRunOrACleaningResultShowsTheOfferOnce) {
  const FixedIpmSource source;
  HaveResults();
  Show(kPage);
  // The page has to see the task running first, as the offer comes with the change from running to
  // finished; the same finished session at the next refresh is no change.
  SetSession(5, u"1;5");
  Refresh();
  SetSession(5, u"5;6");
  Refresh();
  EXPECT_EQ(OffersShown(), 1u);
  EXPECT_EQ(shown_.back(), OfferAddress());
  EXPECT_EQ(Page("showing_free_clean"), u"<absent>") << "only a cleaning result marks it";
  Refresh();
  EXPECT_EQ(OffersShown(), 1u) << "finished once";

  // With the task paused, the second offer can only come from the cleaning result and not from
  // another finished run.
  SetSession(5, u"2;5");
  SetCleaningResult(1);
  Refresh();
  EXPECT_EQ(OffersShown(), 2u);
  EXPECT_EQ(Page("showing_free_clean"), u"");
  EXPECT_EQ(Percent(), u"100") << "a paused task leaves the result's 100";
  Refresh();
  EXPECT_EQ(OffersShown(), 2u) << "shown for this result already";
}

TEST_F(ZmBehav_SkipfastTest, AnOfferWithoutAnElementNumberOrABrowserWindowShowsNothing) {
  const FixedIpmSource source;
  HaveResults();
  // Set before the pages are shown, so attaching alone is enough to try the offer.
  SetCleaningResult(1);
  // The first three have a browser but no usable element number: negative, not a number, or
  // missing. The next two have a number on a plain element without a browser, and the last has no
  // element at all.
  for (const char* browser :
       {"<widget id='chromium_window' type='Chromium' url='-1'></widget>",
        "<widget id='chromium_window' type='Chromium' url='page.htm'></widget>",
        "<widget id='chromium_window' type='Chromium'></widget>", "<div id='chromium_window' url='7'></div>",
        "<div id='chromium_window' url='7' p='12345'></div>", ""}) {
    Show(PageMarkup("skipfast", browser));
    // The result is marked as handled even though no address was opened.
    EXPECT_EQ(Page("showing_free_clean"), u"") << browser;
    EXPECT_EQ(Percent(), u"0") << browser;
  }
  EXPECT_EQ(OffersShown(), 0u);
}

TEST_F(ZmBehav_SkipfastTest, AStoppedEngineServiceIsPolledEveryThreeSecondsWithoutSubscriptions) {
  SetEngineState(u"ServiceStopped", 1);
  // A running task is there to be found, so "service_off" and the count of 0 show that the stopped
  // service is noticed before any session is read.
  SetSession(1, u"1;40");
  Show(kPage);
  EXPECT_EQ(Page("status"), u"service_off");
  EXPECT_EQ(Refreshes(), 0u);
  EXPECT_TRUE(app_.Calls(u"runCommand").empty());
  engine_.ClearJournal();
  // A subscribed page would answer this by asking for the service's status.
  Refresh();
  EXPECT_EQ(CallCount("GetStatus"), 0u) << "not subscribed";
  Advance(2999);
  EXPECT_EQ(CallCount("GetStatus"), 0u);
  // One status question and no session read: the poll stops at the service check while the service
  // is off.
  Advance(1);
  EXPECT_EQ(CallCount("GetStatus"), 1u);
  EXPECT_EQ(Refreshes(), 0u);
  SetEngineState(u"ServiceStopped", 0);
  Advance(3000);
  EXPECT_EQ(Page("status"), u"running") << "the poll sees the service back";
  EXPECT_EQ(Percent(), u"40");
}

TEST_F(ZmBehav_SkipfastTest, WindowsUpdatesPendingIsAllThePageShows) {
  SetEngineState(u"DustRangerState", 2);
  Show(kPage);
  EXPECT_EQ(Page("status"), u"windows_updates_pending");
  EXPECT_TRUE(app_.Calls(u"runCommand").empty());
  engine_.ClearJournal();
  Refresh();
  // Longer than both the 500 ms refresh and the 3000 ms poll, so a timer of either kind would have
  // shown itself.
  Advance(5000);
  EXPECT_EQ(Refreshes(), 0u) << "neither subscribed nor polling";
  EXPECT_EQ(Page("status"), u"windows_updates_pending");
}

TEST_F(ZmBehav_SkipfastTest, APageInAnotherWindowKeepsItsOwnPercentageAndTimer) {
  HaveResults();
  SetSession(5, u"1;2");
  Show(kPage);
  ZmHtm_Base second;
  second.SetHtmlText("<html><body>" + PageMarkup("other", "") + "</body></html>");
  // Attaching reads phase 2 once for the second page and gives 50. The refresh that follows goes
  // to the first window, where it is the second sight of phase 2: 50 plus a third of 30 is 60.
  second.AttachHtml(u"", nullptr, true, owner_);
  Refresh();
  EXPECT_EQ(Percent(), u"60") << "phase 2 seen twice here";
  EXPECT_EQ(pagetest::AttributeOf(pagetest::FindIn(second, ".progress"), "percent"), u"50") << "and once there";
  // The first page goes; the second one's timer goes on.
  Show("<p>elsewhere</p>");
  engine_.ClearJournal();
  // One full refresh interval. The single read belongs to the second page, which now sees phase 2
  // again and moves to 60; a timer left behind by the first page would add to the count.
  Advance(500);
  EXPECT_EQ(Refreshes(), 1u);
  EXPECT_EQ(pagetest::AttributeOf(pagetest::FindIn(second, ".progress"), "percent"), u"60");
}

}  // namespace
