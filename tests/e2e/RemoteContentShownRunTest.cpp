// Remote content the service at a loopback server serves, shown by the program: the store page's content arrives in
// its frame and the element turns "online"; a remote-content screen's content stamps the settings its response
// list names with the time, and no property the content may not touch.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "PictureInk.h"
#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;

class RemoteContentShownRunTest : public e2e::ProgramRunTest {
 protected:
  // `content`: what the service answers for every element.
  explicit RemoteContentShownRunTest(const std::string& content) {
    server_.AnswerPathsStarting("/ipm/", {200, {"Content-Type: text/html; charset=utf-8"}, content});
    const std::string base = server_.Url("/ipm/");
    // The store's element and the screen's go over plain HTTP, which the loopback server speaks.
    std::ofstream(EngineFile("settings.ini"), std::ios::app)
        << "[zemro5/Common]\nIPMv2Domain=" << base << "\nIPMv2DomainFallback=" << base
        << "\nIpmProtocolHttp2015=196,5\nAppearanceRemoteContent=1\n";
  }

  size_t ContentRequests() const {
    const std::vector<testing_support::HttpRequest> requests = server_.Requests();
    return std::ranges::count_if(requests, [](const testing_support::HttpRequest& request) {
      return request.method == "GET" && request.path.starts_with("/ipm/?data=");
    });
  }

  testing_support::LoopbackHttpServer server_;
};

constexpr uint32_t kContentGreen = 0x2a7f3f;

class StoreContentRunTest : public RemoteContentShownRunTest {
 protected:
  StoreContentRunTest()
      : RemoteContentShownRunTest(
            "<html><body style=\"margin: 0; padding: 16px; background-color: #2a7f3f; color: #ffffff\">"
            "<h2 id=\"store_offer\">Offers for your protection</h2><p>Secure VPN, Password Manager</p>"
            "</body></html>") {}
};

TEST_F(StoreContentRunTest, TheStorePagesContentArrivesInItsFrameAndTheElementTurnsOnline) {
  // The page loads its content on the first notification of its element's groups or on "refresh", which the
  // offline face's "Try again" gives; the test presses it at once.
  const ProgramRun run = Start({},
                               "load_page:page_appstore:196\n"
                               "click_button:#refresh\n"
                               "driver:await:#store_content[online_state=\"online\"] #store_offer\n"
                               "load_page:page_status\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_GE(ContentRequests(), 1u);
  ASSERT_EQ(
      run.LinesStarting("uidriver: element \"#store_content[online_state=\"online\"] #store_offer\" shown in ").size(),
      1u);

  // A picture after the content arrived shows the content's green, which neither face of the page has.
  const std::vector<std::string> pictures = run.MainWindowPictures();
  const auto online = std::ranges::find_if(pictures, [](const std::string& file) {
    const std::optional<e2e::PictureBox> content = e2e::PictureInk(file).ColourBox(kContentGreen);
    return content && content->right - content->left > 200 && content->bottom - content->top > 40;
  });
  EXPECT_NE(online, pictures.end());
  ExpectEngineSawOneWholeRun();
}

class ResponseContentRunTest : public RemoteContentShownRunTest {
 protected:
  ResponseContentRunTest()
      : RemoteContentShownRunTest(
            "<html><body><div style=\"behavior: ZmBehav_RCResponse\"><p>Thank you</p>"
            "<div id=\"response\" update=\"zemrocfg://zemro5/UiStats/OfferSeen;;not a property;"
            "zemrocfg://zemro5/Support/FeedbackAsked;zemrocfg://enginesim/TaskStarts/x\"></div></div>"
            "</body></html>") {}
};

TEST_F(ResponseContentRunTest, AScreensContentStampsTheSettingsOfItsResponseListWithTheTime) {
  const ProgramRun run = Start({}, "app:remote_content_screen:5\nload_page:page_status\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_GE(ContentRequests(), 1u);

  for (const char* property : {"zemrocfg://zemro5/UiStats/OfferSeen", "zemrocfg://zemro5/Support/FeedbackAsked"}) {
    const std::vector<std::string> journal = Journal();
    const std::string start = std::string("SetPropertyString(") + property + ", ";
    const auto stamp = std::ranges::find_if(journal, [&](const std::string& line) { return line.starts_with(start); });
    ASSERT_NE(stamp, journal.end()) << property;
    // The seconds since 1970: ten digits until 2286.
    const std::string value = stamp->substr(start.size(), stamp->find(')') - start.size());
    EXPECT_EQ(value.size(), 10u) << *stamp;
    EXPECT_TRUE(std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) << *stamp;
  }
  EXPECT_EQ(JournalCount("SetPropertyString(zemrocfg://enginesim/"), 0u);
}

}  // namespace
