/*
 * Checks how the cloud services behavior turns engine values into words on its element's
 * attributes. The fixture links the behavior to the application first, so showing the page makes
 * the attach do the first read. Later reads are set off by a timer call, a direct notify call or a
 * broadcast through the window. The tests change engine values between these triggers, so an
 * attribute that keeps its old word shows that the trigger did not rewrite it.
 */
#include "pages/home/ZmBehav_PageCloudServices.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HomePageTesting.h"

namespace home::testing {
namespace {

constexpr char kPage[] = "<div id='cloud' style='behavior: ZmBehav_PageCloudServices'>cloud</div>";

class ZmBehav_PageCloudServicesTest : public HomePageTest {
 protected:
  ZmBehav_PageCloudServicesTest() {
    auto behavior = std::make_unique<ZmBehav_PageCloudServices>(app_);
    // Taken before the move, because the unique_ptr is empty afterwards; the tests need the
    // pointer to call the handlers directly.
    cloud_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
  }
  std::u16string Cloud(const char* name) const { return Attribute("#cloud", name); }

  ZmBehav_PageCloudServices* cloud_ = nullptr;
};

struct CloudRow {
  const char* what;
  int32_t connected;
  int32_t streaming;
  int32_t reputation;
  const char16_t* connection;
  const char16_t* streamingShown;
  const char16_t* reputationShown;
};

TEST_F(ZmBehav_PageCloudServicesTest, TheAttachShowsTheEnginesCloudServices) {
  const CloudRow rows[] = {
      {"connected, streaming on, reputation off", 1, 1, 0, u"established", u"enabled", u"disabled"},
      {"no connection, both off", 0, 0, 0, u"dead", u"disabled", u"disabled"},
      {"connected, both on", 1, 5, 1, u"established", u"enabled", u"enabled"},
  };
  // The third row stores 5 for streaming and still expects "enabled", so a value other than 1 can
  // count as on.
  for (const CloudRow& row : rows) {
    SCOPED_TRACE(row.what);
    SetEngineState(u"CloudConnected", row.connected);
    SetProperty(u"zemrocfg://zemro5/Common/StreamingUpdates", row.streaming);
    SetProperty(u"zemrocfg://zemro5/Common/ReputationServices", row.reputation);
    Show(kPage);
    EXPECT_EQ(Cloud("service"), u"<absent>");
    EXPECT_EQ(Cloud("connection"), row.connection);
    EXPECT_EQ(Cloud("streaming_updateds"), row.streamingShown);
    EXPECT_EQ(Cloud("rep_service"), row.reputationShown);
  }
}

TEST_F(ZmBehav_PageCloudServicesTest, TheTimerReadsTheConnectionAgain) {
  SetEngineState(u"CloudConnected", 1);
  Show(kPage);
  ASSERT_EQ(Cloud("connection"), u"established");
  // The page still shows "established" from the attach, so "dead" has to come from the timer's own
  // read.
  SetEngineState(u"CloudConnected", 0);
  TIMER_PARAMS timer;
  timer.timerId = ZmBehav_PageCloudServices::kRefreshTimer;
  EXPECT_TRUE(cloud_->handle_timer(Find("#cloud"), timer));
  EXPECT_EQ(Cloud("connection"), u"dead");
}

TEST_F(ZmBehav_PageCloudServicesTest, OnlyCodesTwoAndSevenReadTheEngine) {
  SetEngineState(u"CloudConnected", 1);
  Show(kPage);
  SetEngineState(u"CloudConnected", 0);
  // The engine already answers 0 here, so a code that read it would turn the word to "dead".
  for (const int code : {1, 5, 24}) {
    cloud_->OnChannelNotify(Find("#cloud"), static_cast<AppEvent>(code));
    EXPECT_EQ(Cloud("connection"), u"established") << code;
  }
  window_.SendNotification(AppEvent::kProtectionChanged, 0);
  EXPECT_EQ(Cloud("connection"), u"dead");
}

TEST_F(ZmBehav_PageCloudServicesTest, AStoppedServiceShowsStoppedAndKeepsTheRest) {
  SetEngineState(u"CloudConnected", 1);
  Show(kPage);
  SetEngineState(u"ServiceStopped", 1);
  // The connection is lost while the service is stopped. The page keeps "established" until the
  // service runs again, and the next broadcast then shows "dead".
  SetEngineState(u"CloudConnected", 0);
  window_.SendNotification(AppEvent::kProtectionChanged, 0);
  EXPECT_EQ(Cloud("service"), u"stopped");
  EXPECT_EQ(Cloud("connection"), u"established") << "the other attributes stay";
  SetEngineState(u"ServiceStopped", 0);
  window_.SendNotification(AppEvent::kProtectionChanged, 0);
  EXPECT_EQ(Cloud("service"), u"<absent>") << "a running service takes the word back";
  EXPECT_EQ(Cloud("connection"), u"dead");
}

TEST_F(ZmBehav_PageCloudServicesTest, WithoutTheCoreTheServiceShowsStopped) {
  // Removed before the page is shown, so the connection is not written even once and stays absent
  // instead of keeping an older word.
  app_.core = nullptr;
  Show(kPage);
  EXPECT_EQ(Cloud("service"), u"stopped");
  EXPECT_EQ(Cloud("connection"), u"<absent>");
}

}  // namespace
}  // namespace home::testing
