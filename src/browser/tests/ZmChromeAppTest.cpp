#include "browser/ZmChromeApp.h"

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"

namespace {

class ZmChromeAppTest : public ::testing::Test {
 protected:
  ~ZmChromeAppTest() override { cef_shutdown(); }

  machine::TemporaryPrefix prefix_;
  ZmChromeApp app_{std::make_unique<kdw::ZmChromeResourceLoader>()};
};

TEST_F(ZmChromeAppTest, TheProgramsOwnProcessIsNoSubProcess) {
  EXPECT_LT(app_.ExecuteProcess(nullptr), 0);
  EXPECT_FALSE(app_.IsBrowserSubProcess());
  EXPECT_FALSE(app_.IsBrowserInitialized());
}

TEST_F(ZmChromeAppTest, StartingTheBrowserGivesItTheUserAgentAndMarksItInitialised) {
  app_.ExecuteProcess(nullptr);
  ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  EXPECT_TRUE(app_.IsBrowserInitialized());
  EXPECT_EQ(webview::fake::RecordedSettings().user_agent.ToString16(), u"Zemro/1.0");
}

}  // namespace
