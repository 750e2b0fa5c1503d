/*
 * Checks the application double that writes each service call into a journal as text, name first
 * and arguments in parentheses. Tests can read the whole journal in order, or just the arguments
 * of one service.
 */
#include "htmlui/testing/RecordingApp.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/testing/EnginePrefix.h"

namespace {

using htmlui::testing::RecordingApp;

class RecordingAppTest : public ::testing::Test {
 protected:
  // Declared before app_, so the prefix exists when the application is built and outlives it.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  RecordingApp app_;
};

TEST_F(RecordingAppTest, JournalsEveryCallInOrderAndAnswersAsTheBaseUntilTold) {
  ZmHtm_Command command(u"app:scan");
  // A refused call is journalled like an accepted one; commandAnswer changes only the return
  // value.
  EXPECT_FALSE(app_.runCommand(command));
  app_.commandAnswer = true;
  EXPECT_TRUE(app_.runCommand(command));
  EXPECT_TRUE(app_.EvaluateUiFunction(u"IsPremium", nullptr));
  app_.OnSettingsSaved();
  EXPECT_EQ(app_.Journal(), (std::vector<std::u16string>{u"runCommand(app:scan)", u"runCommand(app:scan)",
                                                         u"EvaluateUiFunction(IsPremium)", u"OnSettingsSaved()"}));
}

TEST_F(RecordingAppTest, CallsOfAServiceAreThoseOfThatNameOnly) {
  // An empty argument must come back as an empty string, not as a missing call, and parentheses
  // inside an argument must survive.
  app_.TrackPageView(u"[res:main.htm] {button} app:scan");
  app_.PostAppCommand(u"scan(x)");
  app_.TrackPageView(u"");
  EXPECT_EQ(app_.Calls(u"TrackPageView"), (std::vector<std::u16string>{u"[res:main.htm] {button} app:scan", u""}));
  EXPECT_EQ(app_.Calls(u"PostAppCommand"), std::vector<std::u16string>{u"scan(x)"});
  EXPECT_TRUE(app_.Calls(u"Track").empty()) << "a service is named in full";
}

}  // namespace
