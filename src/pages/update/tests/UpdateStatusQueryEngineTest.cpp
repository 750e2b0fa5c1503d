/*
 * Drives the status query against the simulated engine, whose two sessions are plain texts the
 * tests rewrite to play an update's course. A running update is reported and its kind remembered
 * in the query object; a finished one is reported only while its kind is remembered and it has a
 * text. The tests therefore set a running session first, then a finished one, and use ForgetKind
 * to break that link. The last two tests call the session query underneath directly.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "UpdatePageTesting.h"
#include "pages/services/QueryUpdateSession.h"
#include "pages/services/UpdateStatusQuery.h"

namespace update::testing {
namespace {

class UpdateStatusQueryEngineTest : public UpdatePageTest {
 protected:
  // The buffer starts zeroed, so a query that writes nothing gives an empty text.
  int32_t Ask(UpdateStatusQuery::Progress& progress, std::u16string& text) {
    std::array<char16_t, 4096> buffer{};
    const int32_t kind = query_.Query(app_.core, app_.log, progress, buffer);
    text = buffer.data();
    return kind;
  }

  UpdateStatusQuery query_;
};

struct KindRow {
  const char* what;
  const char16_t* definitions;
  const char16_t* program;
  int32_t kind;
  uint32_t step;
  uint32_t count;
  uint32_t percent;
  const char16_t* text;
};

TEST_F(UpdateStatusQueryEngineTest, TheRunningUpdateIsTheAnswerAndOtherStatesAreSkipped) {
  // The definitions are read before the program. With both running the definitions win; with
  // neither running the program's values overwrite the definitions' in the outputs, hence "Older".
  const KindRow rows[] = {
      {"definitions running", u"1;2;4;50;0;Downloading", u"0;0;0;0;0;", 1, 2, 4, 50, u"Downloading"},
      {"program running", u"0;0;0;0;0;", u"1;1;3;10;0;Preparing", 0, 1, 3, 10, u"Preparing"},
      {"both running: the definitions first", u"1;3;4;0;0;Defs", u"1;1;3;10;0;Prog", 1, 3, 4, 0, u"Defs"},
      {"none: the last session read stays in the outputs", u"5;1;1;0;0;Old", u"7;1;1;0;0;Older", 2, 1, 1, 0, u"Older"},
      {"finished with text but never reported", u"2;4;4;100;1;Done", u"0;0;0;0;0;", 2, 0, 0, 0, u""},
  };
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.what);
    // The rows share one query object: a kind remembered from an earlier row would make the
    // finished session of the last row count as followed.
    query_.ForgetKind();
    SetSession(1, row.definitions);
    SetSession(0, row.program);
    UpdateStatusQuery::Progress progress;
    std::u16string text;
    EXPECT_EQ(Ask(progress, text), row.kind);
    EXPECT_EQ(progress.currentStep, row.step);
    EXPECT_EQ(progress.stepCount, row.count);
    EXPECT_EQ(progress.stepPercent, row.percent);
    EXPECT_EQ(text, row.text);
  }
}

TEST_F(UpdateStatusQueryEngineTest, AFinishedUpdateWithATextKeepsItsKindUntilTheKindIsForgotten) {
  SetSession(1, u"1;4;4;90;0;Installing");
  EXPECT_EQ(query_.RefreshKind(app_.core, app_.log), UpdateStatusQuery::kDefinitions);
  SetSession(1, u"2;4;4;100;1;Your definitions are up to date.");
  UpdateStatusQuery::Progress progress;
  std::u16string text;
  EXPECT_EQ(Ask(progress, text), UpdateStatusQuery::kDefinitions);
  EXPECT_EQ(progress.finishMarker, 1);
  EXPECT_EQ(text, u"Your definitions are up to date.");
  EXPECT_EQ(Ask(progress, text), UpdateStatusQuery::kDefinitions) << "asked again";
  query_.ForgetKind();
  EXPECT_EQ(Ask(progress, text), UpdateStatusQuery::kNone);
  EXPECT_EQ(progress.finishMarker, 0) << "the outputs are cleared when nothing is followed";
}

TEST_F(UpdateStatusQueryEngineTest, AFinishedUpdateWithoutATextIsNotFollowed) {
  SetSession(0, u"1;1;2;0;0;Starting");
  EXPECT_EQ(query_.RefreshKind(app_.core, app_.log), UpdateStatusQuery::kProgram);
  // The kind is remembered here, but the empty text after the last semicolon is enough to end the
  // following.
  SetSession(0, u"3;2;2;100;1;");
  UpdateStatusQuery::Progress progress;
  std::u16string text;
  EXPECT_EQ(Ask(progress, text), UpdateStatusQuery::kNone);
  EXPECT_EQ(query_.RefreshKind(app_.core, app_.log), UpdateStatusQuery::kNone)
      << "without a text buffer a finished update is never followed";
}

TEST_F(UpdateStatusQueryEngineTest, TheSessionQueryAsksForTheKindsTaskAndClosesItsEnumeration) {
  SetSession(1, u"1;2;4;50;0;Downloading");
  // Emptied after the session is set, so that the counts below cover the queries alone.
  engine_.ClearJournal();
  UpdateProgress progress;
  std::array<char16_t, 64> text{};
  EXPECT_EQ(QueryUpdateSession(*app_.core, *app_.log, 1, progress, text), 1);
  EXPECT_EQ(CallCount("GetDefinitionsUpdateId"), 1u);
  EXPECT_EQ(CallCount("FindClose"), 1u);
  EXPECT_EQ(QueryUpdateSession(*app_.core, *app_.log, 0, progress, text), 0) << "the program update never ran";
  EXPECT_EQ(CallCount("GetProgramUpdateId"), 1u);
}

TEST_F(UpdateStatusQueryEngineTest, AFailingIdReadFindsNoSession) {
  SetSession(1, u"1;2;4;50;0;Downloading");
  InjectFailure("GetDefinitionsUpdateId", 5);
  UpdateProgress progress;
  EXPECT_EQ(QueryUpdateSession(*app_.core, *app_.log, 1, progress, {}), 0);
  // The session stands at step 2, yet nothing of it reaches the output when the id cannot be read.
  EXPECT_EQ(progress.currentStep, 0u);
}

}  // namespace
}  // namespace update::testing
