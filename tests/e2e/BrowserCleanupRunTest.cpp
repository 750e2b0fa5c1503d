// The browser clean-up page in a run of the program over the fixture's Chrome and Firefox profiles: opening it scans
// the profiles in the page's client mode, the page fills with the add-ons to clean, and leaving it reports the visit.
// Removing an add-on goes through the reset-settings dialog, whose content the remote-content service at a loopback
// server serves: its confirm button starts the removal, which the engine carries out in the profile.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "ProgramRunTest.h"
#include "RunToCompletion.h"
#include "enginesim/testing/BrowserProfiles.h"

namespace {

using e2e::ProgramRun;

class BrowserCleanupRunTest : public e2e::ProgramRunTest {
 protected:
  BrowserCleanupRunTest() {
    EXPECT_EQ(testsupport::RunToCompletion({"/usr/bin/env", "ZM_PREFIX=" + machine_.string(), ZM_MKPROFILES}), 0);
  }
  // Where the first journal line starting with `start` is; the journal's end when there is none.
  size_t JournalLine(const std::string& start) const {
    const std::vector<std::string> journal = Journal();
    return std::find_if(journal.begin(), journal.end(),
                        [&](const std::string& line) { return line.rfind(start, 0) == 0; }) -
           journal.begin();
  }
};

TEST_F(BrowserCleanupRunTest, ThePageScansTheProfilesShowsWhatToCleanAndReportsTheVisitWhenItGoes) {
  const ProgramRun run = Start({},
                               "load_page:page_plugin_cleanup\n"
                               "driver:await:#browser_cleanup_frame[status=\"toolbars\"] .pluginelem\n"
                               "load_page:page_status\n");

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.LinesStarting("uidriver: element \"#browser_cleanup_frame[status=\"toolbars\"] .pluginelem\" shown in ")
                .size(),
            1u);
  EXPECT_EQ(JournalCount("SendJsonRequest(GetExtensions, bcuclient=0) -> 0"), 1u);
  EXPECT_EQ(JournalCount("SendJsonRequest(ReportChanges, bcuclient=0) -> 0"), 1u);
  EXPECT_LT(JournalLine("SendJsonRequest(GetExtensions, "), JournalLine("SendJsonRequest(ReportChanges, "));
  ExpectEngineSawOneWholeRun();
}

// The element the reset-settings dialog asks the remote-content service for.
constexpr const char* kResetContentElement = "190";
// What the service serves: a confirmation whose button starts the clean-up without a search provider.
constexpr const char* kResetContent =
    "<html><body><p>Remove the add-on?</p>"
    "<button id=\"confirm\" style=\"behavior: button bcu_reset_script\" search_provider_id=\"\">Remove</button>"
    "</body></html>";

// The steps, a line each.
std::string Script(const std::vector<std::string>& steps) {
  std::string script;
  for (const std::string& step : steps) {
    script += step + "\n";
  }
  return script;
}

class BrowserCleanupResetRunTest : public BrowserCleanupRunTest {
 protected:
  BrowserCleanupResetRunTest() {
    server_.AnswerPathsStarting("/ipm/", {200, {"Content-Type: text/html; charset=utf-8"}, kResetContent});
    const std::string base = server_.Url("/ipm/");
    // The loopback server speaks plain HTTP only, which the element's protocol setting allows.
    std::ofstream(EngineFile("settings.ini"), std::ios::app)
        << "[zemro5/Common]\nIPMv2Domain=" << base << "\nIPMv2DomainFallback=" << base
        << "\nIpmProtocolHttp2015=" << kResetContentElement << "\n";
  }

  // The service's requests for the dialog's content.
  size_t ContentRequests() const {
    const std::vector<testing_support::HttpRequest> requests = server_.Requests();
    return std::ranges::count_if(requests, [](const testing_support::HttpRequest& request) {
      return request.method == "GET" && request.path.starts_with("/ipm/?data=") &&
             request.path.find("&p_oem=zemrobcl&p_bcldata=") != std::string::npos;
    });
  }

  std::filesystem::path ChromeAddOnFolder(const char* id) const {
    return machine_ / "drive_c/Users/user/AppData/Local/Google/Chrome/User Data/Default/Extensions" / id;
  }

  testing_support::LoopbackHttpServer server_;
};

TEST_F(BrowserCleanupResetRunTest, RemovingTheBadChromeAddOnConfirmedInTheServedContentRemovesAndReportsIt) {
  using enginesim::testing::kChromeCouponId;
  ASSERT_TRUE(std::filesystem::exists(ChromeAddOnFolder(kChromeCouponId)));
  const std::string row = std::string(".pluginelem[plugin_id=\"") + kChromeCouponId + "\"]";
  const ProgramRun run = Start({}, Script({
                                       "load_page:page_plugin_cleanup",
                                       "driver:await:#browser_cleanup_frame[status=\"toolbars\"] " + row,
                                       "click_button:" + row + " button[name=\"remove_plugin\"]",
                                       "driver:click:confirm",
                                       "driver:await:.ipm_frame body[state=\"finished\"]",
                                       "driver:dialog:ok",
                                       "driver:await:.browser[browser_id=\"chrome\"][no_bad_addons]",
                                       "load_page:page_status",
                                       "driver:counter:PluginsCleaned",
                                   }));

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ContentRequests(), 1u);
  EXPECT_EQ(run.LinesStarting("uidriver: element \"confirm\" clicked in modal dialog ").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(ChromeAddOnFolder(kChromeCouponId)));
  EXPECT_TRUE(std::filesystem::exists(ChromeAddOnFolder(enginesim::testing::kChromeTranslatorId)));
  EXPECT_EQ(run.LinesStarting("uidriver: element \".browser[browser_id=\"chrome\"][no_bad_addons]\" shown in ").size(),
            1u);
  EXPECT_TRUE(run.Printed("uidriver: counter PluginsCleaned reads 1"));
  // The visit's record: the removal with the backend's rule.
  EXPECT_EQ(JournalCount("BrowserCleanup:ReportChanges("), 1u);
  for (const std::string& line : Journal()) {
    if (line.starts_with("BrowserCleanup:ReportChanges(")) {
      EXPECT_NE(line.find(std::string("\"id\":\"") + kChromeCouponId + "\""), std::string::npos) << line;
      EXPECT_NE(line.find("\"change_type\":\"0\""), std::string::npos) << line;
      EXPECT_NE(line.find("\"rule_id\":\"bcu-rule-17\""), std::string::npos) << line;
    }
  }
  ExpectEngineSawOneWholeRun();
}

}  // namespace
