/*
 * Shows that the recording connection hands replies and events straight to their handlers when no
 * library runs, so no queue has to be emptied before the checks.
 */
#include "RecordingConnection.h"

#include <gtest/gtest.h>

namespace webview::chromium::testing {
namespace {

TEST(RecordingConnectionTest, RepliesAndEventsReachTheirHandlersWithoutARunningLibrary) {
  RecordingConnection connection;
  // The call to Send below names no reply thread. Only the base class's declaration has a default
  // for it, so the call goes through the base.
  DevToolsConnection& program = connection;
  std::string heard;
  program.Listen("Page.loadEventFired", TID_UI,
                 [&](const std::string& sessionId, const Json::Value&) { heard += "event:" + sessionId; });
  program.Send("S1", "Page.navigate", Json::Value(), [&](const Json::Value& result, const std::string& error) {
    heard += "reply:" + result["frameId"].asString() + error + ";";
  });
  Json::Value result;
  result["frameId"] = "F1";
  ASSERT_EQ(connection.CommandsOf("Page.navigate").size(), 1U);
  EXPECT_TRUE(RecordingConnection::Answer(connection.CommandsOf("Page.navigate")[0], result));
  EXPECT_TRUE(connection.Fire("Page.loadEventFired", "S1", Json::Value()));
  // Without a listener Fire reports false and runs nothing, so `heard` stays as it was.
  EXPECT_FALSE(connection.Fire("Page.frameNavigated", "S1", Json::Value()));
  EXPECT_EQ(heard, "reply:F1;event:S1");
}

}  // namespace
}  // namespace webview::chromium::testing
