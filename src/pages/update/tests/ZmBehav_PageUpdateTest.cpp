/*
 * Plays the update page's life by hand: a page is shown, timer ticks are delivered one by one, and
 * commands are sent as the buttons would send them. The page looks for a running update on every
 * fourth tick, but on each tick once a box is marked running. A box goes from waiting to running
 * to complete, and back to waiting on cancel or ok. Since the engine is simulated, a test moves an
 * update on by rewriting its session text between ticks, and reads the outcome from the page's
 * elements and the recorded questions, message boxes and engine calls.
 */
#include "pages/update/ZmBehav_PageUpdate.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UpdatePageTesting.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/Recorders.h"

namespace update::testing {
namespace {

// The smallest page the behaviour can work on: one box for each kind of update, both waiting, and
// the container whose two hidden templates serve the reboot notice.
constexpr char kPage[] =
    "<div id='page' style='behavior: ZmBehav_PageUpdate'>"
    "<div class='box' id='izms_update_box' status='waiting'>"
    "<div id='step2'></div><div id='downloading2'></div><progress id='izms_progress' max='100'/>"
    "<div id='izms_update_complete'></div><button id='cancel_update_defs'>c</button>"
    "<button class='zm_button' name='ok' id='ok_defs'>ok</button></div>"
    "<div class='box' id='program_update_box' status='waiting'>"
    "<div id='step1'></div><div id='downloading1'></div><progress id='prog_progress' max='100'/>"
    "<div id='prog_update_complete'></div><button id='cancel_update_prog'>c</button></div>"
    "<div id='s_boxes_ctnr'>"
    "<div id='template_notif_caption' hidden><span class='caption_desc'></span></div>"
    "<div id='template_notif_content' hidden><div class='content_desc'></div></div></div>"
    "</div>";

class ZmBehav_PageUpdateTest : public UpdatePageTest {
 protected:
  // The application is passed twice because it is both the context and the update host. The
  // pointer is taken before the move, as the application owns the behaviour afterwards.
  ZmBehav_PageUpdateTest() {
    auto behavior = std::make_unique<ZmBehav_PageUpdate>(app_, app_);
    page_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
  }

  // Calls the timer handler directly, so a test decides how many ticks pass and never waits for a
  // real timer.
  void Tick() {
    TIMER_PARAMS timer;
    timer.timerId = ZmBehav_PageUpdate::kRefreshTimer;
    EXPECT_TRUE(page_->handle_timer(Find("#page"), timer));
  }
  bool Command(const char16_t* word, const char* target = "#page") {
    return page_->OnCommand(word, Find("#page"), Find(target));
  }
  int Bar(const char* selector) const { return Find(selector).get_value().get(0); }
  std::u16string DefinitionsStatus() const { return Attribute("#izms_update_box", "status"); }
  std::u16string ProgramStatus() const { return Attribute("#program_update_box", "status"); }
  std::vector<std::u16string> MessageBoxes() const {
    std::vector<std::u16string> texts;
    for (const win32::MessageBoxCall& box : win32::RecordedMessageBoxes()) {
      texts.push_back(box.text);
    }
    return texts;
  }

  ZmBehav_PageUpdate* page_ = nullptr;
};

struct ProgressRow {
  const char* what;
  const char16_t* session;
  int bar;
};

// The bar is ((step - 1) * 100 + percent) / count, rounded down and raised to at least 1. Step 3
// of 4 at 50 % gives 250 / 4 = 62; step 1 of 4 at 0 % gives 0 and shows 1.
TEST_F(ZmBehav_PageUpdateTest, TheBarCountsFinishedStepsAndTheCurrentStepsPercentAndIsNeverZero) {
  const ProgressRow rows[] = {
      {"step 3 of 4 at 50 %", u"1;3;4;50;0;Downloading", 62},   {"step 1 at 0 %", u"1;1;4;0;0;Connecting", 1},
      {"step 1 of 3 at 99 %", u"1;1;3;99;0;Connecting", 33},    {"step 2 of 3 at 0 %", u"1;2;3;0;0;Unpacking", 33},
      {"step 4 of 4 at 100 %", u"1;4;4;100;0;Installing", 100},
  };
  for (const ProgressRow& row : rows) {
    SCOPED_TRACE(row.what);
    SetSession(1, row.session);
    Show(kPage);
    EXPECT_EQ(DefinitionsStatus(), u"waiting") << "found on the fourth tick only";
    // Attaching has already set the counter to 1, so these two ticks bring it to 3, and the one
    // after them makes the first poll.
    Tick();
    Tick();
    EXPECT_EQ(DefinitionsStatus(), u"waiting");
    Tick();
    EXPECT_EQ(DefinitionsStatus(), u"running");
    // While one box runs, the other carries an empty "disabled" attribute; an attribute that is
    // not there would read "<absent>".
    EXPECT_EQ(Attribute("#program_update_box", "disabled"), u"");
    EXPECT_EQ(Bar("#izms_progress"), row.bar);
  }
}

TEST_F(ZmBehav_PageUpdateTest, TheStepLineAndTheStatusMessageFollowTheRunningUpdate) {
  SetSession(0, u"1;2;5;40;0;Downloading the program");
  Show(kPage);
  for (int tick = 0; tick < 3; ++tick) {
    Tick();
  }
  ASSERT_EQ(ProgramStatus(), u"running");
  EXPECT_EQ(Text("#step1"), u"Step 2 of 5");
  EXPECT_EQ(Text("#downloading1"), u"     Downloading the program");
  // One finished step and 40 % of the second, out of five: 140 / 5 = 28.
  EXPECT_EQ(Bar("#prog_progress"), 28);
  SetSession(0, u"1;3;5;0;0;");
  // One tick is enough here, because a running box is polled on each tick.
  Tick();
  EXPECT_EQ(Text("#step1"), u"Step 3 of 5") << "an empty text keeps the last message";
  EXPECT_EQ(Text("#downloading1"), u"     Downloading the program");
}

// The count is the divisor of the bar's formula, so a session reporting zero steps must not reach
// the division. The bar keeps the 25 it got from step 2 of 4 at 0 %.
TEST_F(ZmBehav_PageUpdateTest, AStepCountOfZeroLeavesTheBarAsItIs) {
  SetSession(1, u"1;2;4;0;0;Downloading");
  Show(kPage);
  for (int tick = 0; tick < 3; ++tick) {
    Tick();
  }
  ASSERT_EQ(Bar("#izms_progress"), 25);
  SetSession(1, u"1;3;0;50;0;Downloading");
  Tick();
  EXPECT_EQ(Bar("#izms_progress"), 25);
}

TEST_F(ZmBehav_PageUpdateTest, WithoutARunningBoxTheEngineIsAskedEveryFourthTickOnly) {
  Show(kPage);
  engine_.ClearJournal();
  // Eight ticks take the counter from 1 to 9 and so pass two polls. Each poll asks for both kinds,
  // since neither is running.
  for (int tick = 0; tick < 8; ++tick) {
    Tick();
  }
  // Ticks 4 and 8 of the counter that started at 1 on attach.
  EXPECT_EQ(CallCount("GetDefinitionsUpdateId"), 2u);
  EXPECT_EQ(CallCount("GetProgramUpdateId"), 2u);
}

// Cancelling resets the page and forgets the kind, but the simulated session still says running.
// Four ticks span a whole polling interval wherever the counter stands, so the update must show up
// again.
TEST_F(ZmBehav_PageUpdateTest, CancelShowsWaitingAndTheRunningUpdateIsFoundAgainWithinFourTicks) {
  SetSession(1, u"1;2;4;10;0;Downloading");
  Show(kPage);
  for (int tick = 0; tick < 3; ++tick) {
    Tick();
  }
  ASSERT_EQ(DefinitionsStatus(), u"running");
  EXPECT_TRUE(Command(u"cancel_update_defs"));
  EXPECT_EQ(DefinitionsStatus(), u"waiting");
  EXPECT_EQ(Attribute("#program_update_box", "disabled"), u"<absent>");
  EXPECT_EQ(Bar("#izms_progress"), 0);
  EXPECT_EQ(Text("#step2"), u"Update the virus definitions.");
  EXPECT_EQ(Text("#step1"), u"Update the program to its newest version.");
  EXPECT_EQ(Text("#downloading2"), u"Ready");
  EXPECT_EQ(app_.updateStatus.LastReportedKind(), UpdateStatusQuery::kNone);
  for (int tick = 0; tick < 4; ++tick) {
    Tick();
  }
  EXPECT_EQ(DefinitionsStatus(), u"running");
}

TEST_F(ZmBehav_PageUpdateTest, AFinishedUpdateWritesItsResultAndAsksTheRebootQuestionWhenARestartIsPending) {
  const struct {
    const char* what;
    int32_t restartPending;
    size_t questions;
  } rows[] = {{"restart pending", 1, 1}, {"no restart", 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The application outlives the rows, so the questions of an earlier row would be counted
    // again.
    app_.rebootQuestions.clear();
    SetEngineState(u"RestartPending", row.restartPending);
    // The update must first be seen running: a finished session whose kind was never reported is
    // not followed, and the box would stay waiting.
    SetSession(1, u"1;4;4;60;0;Installing");
    Show(kPage);
    for (int tick = 0; tick < 3; ++tick) {
      Tick();
    }
    ASSERT_EQ(DefinitionsStatus(), u"running");
    SetSession(1, u"2;4;4;100;1;Your virus definitions are <b>up to date</b>.");
    Tick();
    EXPECT_EQ(DefinitionsStatus(), u"complete");
    EXPECT_EQ(Text("#izms_update_complete"), u"Your virus definitions are up to date.");
    EXPECT_TRUE(Find("#izms_update_complete b").is_valid()) << "the result is HTML";
    EXPECT_EQ(Bar("#izms_progress"), 100);
    EXPECT_EQ(app_.updateStatus.LastReportedKind(), UpdateStatusQuery::kNone);
    EXPECT_EQ(app_.rebootQuestions.size(), row.questions);
    if (row.questions == 1) {
      // The recorded text is force, caller flags and repeat. Force is 0 because the update was
      // found by polling.
      EXPECT_EQ(app_.rebootQuestions[0], "0,16,0") << "no command came from the user";
    }
  }
}

// Same course as a found update, except that the page's own command started it, which turns the
// force argument to 1. The command marks the box running, so the finish is noticed on counter
// value 3 without waiting for a fourth tick.
TEST_F(ZmBehav_PageUpdateTest, TheRebootQuestionCarriesTheUsersCommand) {
  SetEngineState(u"RestartPending", 1);
  Show(kPage);
  EXPECT_TRUE(Command(u"update_definitions"));
  Tick();
  SetSession(1, u"2;1;1;100;1;Done");
  Tick();
  ASSERT_EQ(app_.rebootQuestions.size(), 1u);
  EXPECT_EQ(app_.rebootQuestions[0], "1,16,0");
}

TEST_F(ZmBehav_PageUpdateTest, TheRebootNoticeIsAppendedOnceWhileTheEngineWantsARestart) {
  // Set before the page is shown, because the notice is added while the page attaches.
  SetEngineState(u"StatusSecondFlags", 0x8);
  Show(kPage);
  ASSERT_TRUE(Find("#reboot_box").is_valid());
  EXPECT_EQ(Text("#s_boxes_ctnr [REG] .caption_desc"), u"A restart is needed");
  EXPECT_EQ(Text("#s_boxes_ctnr [type=\"warning\"] #reboot_box"), u"Restart to finish");
  EXPECT_EQ(Attribute("#s_boxes_ctnr [REG]", "REG"), u"notifBox8");
  // Attaching has added the notice already; this second call must leave the container as it is.
  page_->ShowRebootBox(Find("#page"));
  EXPECT_EQ(Find("#s_boxes_ctnr").children_count(), 4u) << "two templates and one notice of two parts";
}

TEST_F(ZmBehav_PageUpdateTest, NoRebootNoticeWithoutTheEnginesRestartFlag) {
  Show(kPage);
  EXPECT_FALSE(Find("#reboot_box").is_valid());
  EXPECT_EQ(Find("#s_boxes_ctnr").children_count(), 2u);
}

// One start command with the failure to inject, if any, and what must follow. A null operation
// injects nothing, and the number of starts includes calls that failed.
struct StartRow {
  const char* what;
  const char16_t* command;
  const char* injectedOperation;
  DWORD injected;
  const char16_t* definitionsStatus;
  const char16_t* programStatus;
  std::vector<std::u16string> boxes;
  size_t starts;
};

// An update that already runs is no error to the user: no message appears, though only the
// definitions box is marked running. An unreachable service gives one message and leaves the box
// waiting. A failing definitions id ends the command silently before any start.
TEST_F(ZmBehav_PageUpdateTest, StartCommandsMarkTheBoxOrShowWhyTheyCouldNot) {
  const std::u16string unreachable = u"The protection service cannot be reached. Please try again later.";
  const StartRow rows[] = {
      {"definitions started", u"update_definitions", nullptr, 0, u"running", u"waiting", {}, 1},
      {"definitions already running", u"update_definitions", "StartUpdate", 183, u"running", u"waiting", {}, 1},
      {"definitions: no service", u"update_definitions", "StartUpdate", 1753, u"waiting", u"waiting", {unreachable}, 1},
      {"definitions: failing id", u"update_definitions", "GetDefinitionsUpdateId", 5, u"waiting", u"waiting", {}, 0},
      {"program started", u"update_program", nullptr, 0, u"waiting", u"running", {}, 1},
      {"program already running", u"update_program", "StartUpdate", 183, u"waiting", u"waiting", {}, 1},
      {"program: no service", u"update_program", "StartUpdate", 1753, u"waiting", u"waiting", {unreachable}, 1},
  };
  for (const StartRow& row : rows) {
    SCOPED_TRACE(row.what);
    Show(kPage);
    win32::ClearRecorders();
    engine_.ClearJournal();
    if (row.injectedOperation != nullptr) {
      // Injected after the page is shown, so that loading cannot meet the failure meant for the
      // command.
      InjectFailure(row.injectedOperation, row.injected);
    }
    EXPECT_TRUE(Command(row.command));
    EXPECT_EQ(DefinitionsStatus(), row.definitionsStatus);
    EXPECT_EQ(ProgramStatus(), row.programStatus);
    EXPECT_EQ(MessageBoxes(), row.boxes);
    EXPECT_EQ(CallCount("StartUpdate"), row.starts);
    // Both sessions go back to idle, or the next row's page could find the update this row
    // started.
    SetSession(1, u"0;0;0;0;0;");
    SetSession(0, u"0;0;0;0;0;");
  }
}

// Any other error shows exactly one message and leaves both boxes waiting. Unlike the definitions
// id, a program id that cannot be read is reported too.
TEST_F(ZmBehav_PageUpdateTest, OtherFailuresShowTheirErrorTextAndAFailingProgramIdIsReported) {
  const struct {
    const char* what;
    const char16_t* command;
    const char* operation;
  } rows[] = {{"definitions start", u"update_definitions", "StartUpdate"},
              {"program id", u"update_program", "GetProgramUpdateId"},
              {"program start", u"update_program", "StartUpdate"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Show(kPage);
    win32::ClearRecorders();
    InjectFailure(row.operation, 5);
    EXPECT_TRUE(Command(row.command));
    EXPECT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(DefinitionsStatus(), u"waiting");
    EXPECT_EQ(ProgramStatus(), u"waiting");
  }
}

// An offer of -1 means there is nothing to show and the update starts at once. Otherwise the host
// is asked to show the offer by its number, and its answer decides: false lets the update start,
// true holds it back.
TEST_F(ZmBehav_PageUpdateTest, TheInterstitialGoesBeforeTheProgramUpdateUnlessItFailedOrWasNotShown) {
  const struct {
    const char* what;
    int32_t offer;
    bool shown;
    size_t interstitials;
    size_t starts;
  } rows[] = {{"no offer", -1, false, 0, 1}, {"offer not shown", 77, false, 1, 1}, {"offer shown", 77, true, 1, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Show(kPage);
    app_.interstitials.clear();
    app_.interstitialShown = row.shown;
    SetEngineState(u"ProgramUpdateOfferId", row.offer);
    SetSession(0, u"0;0;0;0;0;");
    engine_.ClearJournal();
    EXPECT_TRUE(Command(u"show_interstitial_or_update"));
    EXPECT_EQ(app_.interstitials.size(), row.interstitials);
    if (row.interstitials == 1) {
      EXPECT_EQ(app_.interstitials[0], 77);
    }
    EXPECT_EQ(CallCount("StartUpdate"), row.starts);
  }
}

TEST_F(ZmBehav_PageUpdateTest, OkPutsItsBoxBackToWaitingAndUnknownWordsAreNotHandled) {
  SetSession(1, u"1;1;1;0;0;x");
  Show(kPage);
  // Makes the query remember the definitions, so that the check after "ok" proves the kind was
  // forgotten and not merely never set.
  app_.updateStatus.RefreshKind(app_.core, app_.log);
  Find("#izms_update_box").set_attribute("status", u"complete");
  EXPECT_TRUE(Command(u"ok", "#ok_defs"));
  EXPECT_EQ(DefinitionsStatus(), u"waiting");
  EXPECT_EQ(app_.updateStatus.LastReportedKind(), UpdateStatusQuery::kNone);
  EXPECT_FALSE(Command(u"update_everything"));
}

// One behaviour object serves both elements, so the tick counter has to belong to the element.
// Both start at 1: three ticks bring the first to 4 and a poll, one tick brings the second to 2
// and none.
TEST_F(ZmBehav_PageUpdateTest, TwoPagesKeepTheirOwnTicks) {
  Show(
      "<div id='page' style='behavior: ZmBehav_PageUpdate'></div>"
      "<div id='second' style='behavior: ZmBehav_PageUpdate'></div>");
  engine_.ClearJournal();
  TIMER_PARAMS timer;
  timer.timerId = ZmBehav_PageUpdate::kRefreshTimer;
  for (int tick = 0; tick < 3; ++tick) {
    page_->handle_timer(Find("#page"), timer);
  }
  EXPECT_EQ(CallCount("GetDefinitionsUpdateId"), 1u) << "the first page's fourth tick";
  page_->handle_timer(Find("#second"), timer);
  EXPECT_EQ(CallCount("GetDefinitionsUpdateId"), 1u) << "the second page's own second tick";
}

}  // namespace
}  // namespace update::testing
