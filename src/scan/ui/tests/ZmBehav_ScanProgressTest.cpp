// The scan-progress toaster's behaviour on a page laid out as the toaster shows it (the template's body, progress
// panel and buttons around the pool's entry), over the simulated engine: the verdicts, the buttons, the results it
// opens, and what a smart scan's toaster leaves out.

#include "scan/ui/ZmBehav_ScanProgress.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "crt/Utf.h"
#include "hlengine/testing/TestInput.h"
#include "pages/testing/PageTest.h"
#include "scan/ScanTasks.h"
#include "scan/ui/tests/RecordingToasterHost.h"

namespace {

using scantest::RecordingToasterHost;

constexpr char16_t kTask[] = u"{6B1C7E3A-2F4D-4C59-9A10-3E5F7D2B8C41}";

// The toaster learns its task from the body's init_param and its session from the engine. What it
// asks of the outside, such as closing, opening results or page commands, ends up in the lists of
// host_.
class ZmBehav_ScanProgressTest : public pagetest::PageTest<apptest::ContextApp> {
 protected:
  ZmBehav_ScanProgressTest() {
    ConnectEngine(pagetest::kLog);
    UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
    app_.LinkGlobalBehavior(std::make_unique<ZmBehav_ScanProgress>(app_, host_));
    Store(u"zemrocfg://enginesim/State/ScanTasks", kTask);
    // The leading 7 is the task's session. Tests store that session's findings under
    // SessionItems/7, and the opened results name it again as "show_vir_found|7".
    Store(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kTask, u"7;0;100;0;");
    SeenActiveTasks().clear();
  }
  // Closing comes first because it can still open results through host_ and change the set of seen
  // tasks; clearing the set before that could leave something behind for the next test.
  ~ZmBehav_ScanProgressTest() override {
    Close();
    SeenActiveTasks().clear();
  }

  void Store(const std::u16string& url, const std::u16string& value) const {
    ASSERT_EQ(engine_.Core().SetPropertyString(url.c_str(), value.c_str()), 0u);
  }
  // The engine values a test needs should be stored before this call, as the behaviour is attached
  // while the page loads. The progress panel is placed outside the behaviour's own element, as a
  // sibling of the content.
  void Open(const std::u16string& initParam) {
    window_.SetHtmlText(
        "<html><body id='body' style_modifier='progress' init_param='" + crt::Utf16ToUtf8(initParam) +
        "'><div id='content'><div id='popup_scan_progress' style='behavior: ZmBehav_ScanProgress'>"
        "<div id='progress_row'><b>Quick scan</b> <span id='running'>in progress</span></div>"
        "<div id='scan_result_row' hidden><div id='verdict'></div>"
        "<button id='fix_now' hidden>Show results</button>"
        "<button id='show_in_main_window' zm_command='load_page:page_scan'>Open</button></div></div></div>"
        "<div id='progress_panel'><progress id='progress' max='100'/><span id='percents'>0%</span>"
        "<div><button id='pause'>Pause</button><button id='resume' hidden>Resume</button>"
        "<button id='stop'>Stop</button></div></div></body></html>");
    ASSERT_EQ(window_.AttachHtml(u"", nullptr, true, owner_), 0u);
    MoveWindow(owner_, 0, 0, 360, 240, TRUE);
    MoveWindow(window_.GetHwnd(), 0, 0, 360, 240, TRUE);
  }
  // The popup marks the end of the scan, then notifies the group.
  void Finish() {
    Find("#body").set_attribute("progress_stat", u"done");
    window_.SendNotification(AppEvent::kScanProgress, 100);
  }
  // May be called twice: a test closes the toaster itself and the destructor calls this again,
  // where the check for a null window makes it do nothing.
  void Close() {
    if (window_.GetHwnd() != nullptr) {
      DestroyWindow(window_.GetHwnd());
    }
  }
  bool Has(const char* selector) const { return Find(selector).is_valid(); }

  RecordingToasterHost host_;
};

// In the markup the panel with its buttons stands outside the progress row. Finding the pause
// button below the row after the load shows that the panel was moved there, and that it kept its
// id.
TEST_F(ZmBehav_ScanProgressTest, TheToastersProgressPanelJoinsItsProgressRow) {
  Open(kTask);
  EXPECT_EQ(Attribute("#progress_panel", "id"), u"progress_panel");
  EXPECT_TRUE(Find("#progress_row").find_first("#pause").is_valid());
  EXPECT_TRUE(Has("#resume"));
  EXPECT_EQ(Attribute("#show_in_main_window", "zm_command"), u"load_page:page_scan");
}

// A null alarm means a clean verdict, for which neither alarm attribute may be set. closes lists
// the close requests the host should have received, so an empty list means the toaster did not ask
// to be closed.
struct VerdictCase {
  const char* what;
  const char16_t* items;
  const char16_t* text;
  const char* alarm;
  const char16_t* status;
  const char16_t* style;
  std::vector<std::pair<bool, UINT>> closes;
};

class ScanProgressVerdictTest : public ZmBehav_ScanProgressTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(ScanProgressVerdictTest, TheVerdictReplacesTheProgress) {
  const VerdictCase& row = GetParam();
  Store(u"zemrocfg://enginesim/SessionItems/7", row.items);
  Open(kTask);
  Finish();
  EXPECT_EQ(Text("#verdict"), row.text);
  for (const char* alarm : {"high_alarm", "low_alarm"}) {
    // The null check has to come first, since a string must not be built from a null pointer. Both
    // names are tried for each row, so a verdict that sets the wrong alarm, or both, fails.
    EXPECT_EQ(Attribute("#verdict", alarm) != u"<absent>", row.alarm != nullptr && std::string(row.alarm) == alarm)
        << alarm;
  }
  EXPECT_EQ(Attribute("#body", "status"), row.status);
  EXPECT_EQ(Attribute("#body", "style_modifier"), row.style);
  EXPECT_EQ(Attribute("#progress_row", "hidden"), u"");
  EXPECT_EQ(Attribute("#scan_result_row", "hidden"), u"<absent>");
  const bool found = row.alarm != nullptr;
  // Exactly one of the two buttons is shown: the results button when something was found, the one
  // leading to the main window when nothing was.
  EXPECT_EQ(Attribute("#fix_now", "hidden") == u"<absent>", found);
  EXPECT_EQ(Attribute("#show_in_main_window", "hidden") == u"<absent>", !found);
  EXPECT_EQ(host_.closes, row.closes);
}

// Files that could not be scanned raise only the status and keep the progress style; a detection
// changes both. Only the clean verdict asks to be closed. The first field becomes part of the
// test's name, so it may hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, ScanProgressVerdictTest,
    ::testing::Values(VerdictCase{"Detections",
                                  u"1;0;0;0;C:\\a.exe;Win32:Evil",
                                  u"THREATS WERE FOUND",
                                  "high_alarm",
                                  u"high_alert",
                                  u"alert",
                                  {}},
                      VerdictCase{"OnlyErrors",
                                  u"3;5;0;0;C:\\a.sys;",
                                  u"SOME FILES COULD NOT BE SCANNED",
                                  "low_alarm",
                                  u"low_alert",
                                  u"progress",
                                  {}},
                      VerdictCase{
                          "Clean", u"", u"NO THREATS WERE FOUND", nullptr, u"<absent>", u"progress", {{true, 4000}}}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.what; });

TEST_F(ZmBehav_ScanProgressTest, PauseResumeAndStopReachTheEngineAndTheTracker) {
  Store(u"zemrocfg://enginesim/SessionItems/7", u"");
  Open(kTask);
  // The order matters: a paused scan can be resumed, and stopping comes last because it ends the
  // scan and brings up the verdict.
  for (const char* button : {"#pause", "#resume", "#stop"}) {
    // The resume button starts out hidden in the markup, so each button is made visible before it
    // is clicked.
    Find(button).remove_attribute("hidden");
    hlengine::testing::Click(Find(button));
  }
  const std::string journal = engine_.Journal();
  for (const char* call : {"PauseTask(", "ResumeTask(", "StopTask("}) {
    EXPECT_NE(journal.find(call + crt::Utf16ToUtf8(kTask) + ", 0)"), std::string::npos) << call;
  }
  EXPECT_EQ(host_.trackerRefreshes, 3);
  EXPECT_EQ(Attribute("#scan_result_row", "hidden"), u"<absent>") << "stopping shows the verdict";
}

// Closing a toaster that shows detections opens the results once: by itself when its button was not pressed,
// never again after it was.
class ScanProgressClosingTest : public ZmBehav_ScanProgressTest, public ::testing::WithParamInterface<bool> {};

// Both cases expect the same single entry in the results. Without a press it comes from closing;
// with a press it comes from the click, and the state noted on the body keeps the closing from
// adding a second one.
TEST_P(ScanProgressClosingTest, DetectionsNeverLookedAtOpenWhenTheToasterCloses) {
  const bool pressed = GetParam();
  Store(u"zemrocfg://enginesim/SessionItems/7", u"1;0;0;0;C:\\a.exe;Win32:Evil");
  SeenActiveTasks().insert(kTask);
  Open(kTask);
  Finish();
  if (pressed) {
    hlengine::testing::Click(Find("#fix_now"));
    EXPECT_EQ(Attribute("#body", "scan-result-btn-state"), u"clicked");
    EXPECT_EQ(host_.closes, (std::vector<std::pair<bool, UINT>>{{false, 0}}));
  }
  Close();
  EXPECT_EQ(host_.results, std::vector<std::u16string>{u"show_vir_found|7"});
  EXPECT_FALSE(SeenActiveTasks().contains(kTask));
}

// The generator gives false and true, and the function turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(ResultsButton, ScanProgressClosingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Pressed" : "NotPressed";
                         });

TEST_F(ZmBehav_ScanProgressTest, ACleanToasterOpensNothingWhenItCloses) {
  Store(u"zemrocfg://enginesim/SessionItems/7", u"");
  Open(kTask);
  Finish();
  Close();
  EXPECT_TRUE(host_.results.empty());
}

// The word smart_scan takes the place of a task identifier. The pause and resume buttons are then
// removed from the page, not just hidden, and both remaining links lead to the smart scan's page.
TEST_F(ZmBehav_ScanProgressTest, ASmartScanToasterHasNoPauseAndLeadsToItsPage) {
  Open(u"smart_scan");
  EXPECT_FALSE(Has("#pause"));
  EXPECT_FALSE(Has("#resume"));
  EXPECT_TRUE(Has("#stop"));
  EXPECT_EQ(Attribute("#fix_now", "zm_command"), u"load_page:page_smart_scan");
  EXPECT_EQ(Attribute("#show_in_main_window", "zm_command"), u"load_page:page_smart_scan");
  // No verdict is produced in this test, so the button is shown and the alert status below is set
  // by hand.
  Find("#fix_now").remove_attribute("hidden");
  hlengine::testing::Click(Find("#fix_now"));
  EXPECT_TRUE(host_.results.empty()) << "its results are its page";
  Find("#body").set_attribute("status", u"high_alert");
  Close();
  // A click and then a close with an alert status must together leave one page command, not two.
  EXPECT_EQ(host_.commands, std::vector<std::u16string>{u"load_page:page_smart_scan"});
}

}  // namespace
