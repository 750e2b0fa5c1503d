// Usage tracking in a whole run: in an edition that tracks, the pages shown reach the analytics collection host
// the settings name as view hits with the edition's prefix, and a toaster becomes a line of the UI-tracking log;
// a command posted through the tray is a click hit; in an edition that does not, nothing is sent and no log is made.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;

// A toaster, pages and a window, then a step that gives the logger worker time to send before the run ends.
constexpr const char* kScript =
    "driver:toaster(text=Tracked)\napp:statistics\nload_page:page_scan\nload_page:page_status\n";

class UsageTrackingRunTest : public e2e::ProgramRunTest {
 protected:
  explicit UsageTrackingRunTest(const std::string& edition) : ProgramRunTest({"Edition=" + edition}) {
    std::ofstream(EngineFile("settings.ini"), std::ios::app)
        << "[zemro5/Common]\nGACollectionHost=127.0.0.1:" << server_.Port() << "\n";
  }

  std::vector<std::string> HitPaths() const {
    std::vector<std::string> paths;
    for (const testing_support::HttpRequest& request : server_.Requests()) {
      if (request.method == "GET" && request.path.starts_with("/__utm.gif?")) {
        paths.push_back(request.path);
      }
    }
    return paths;
  }

  // The program's file names match whatever their letter case; the prefix's log folder may be "log".
  std::filesystem::path TrackingLog() const {
    const std::filesystem::path dataFolder = machine_ / "drive_c/ProgramData/ZEMRO Software/Zemro";
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dataFolder)) {
      std::string name = entry.path().filename().string();
      std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (name == "log") {
        return entry.path() / "UITracking.log";
      }
    }
    return dataFolder / "Log/UITracking.log";
  }

  // The log is UTF-16 text after its mark; the page texts the run makes are ASCII.
  std::vector<std::string> TrackingLogLines() const {
    std::ifstream file(TrackingLog(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(bytes.starts_with("\xFF\xFE"));
    std::string text;
    for (size_t at = 2; at + 1 < bytes.size(); at += 2) {
      text += bytes[at];
    }
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  testing_support::LoopbackHttpServer server_;
};

class AdvancedEditionRunTest : public UsageTrackingRunTest {
 protected:
  AdvancedEditionRunTest() : UsageTrackingRunTest("2") {}
};

class WorkplaceEditionRunTest : public UsageTrackingRunTest {
 protected:
  WorkplaceEditionRunTest() : UsageTrackingRunTest("14") {}
};

TEST_F(AdvancedEditionRunTest, ViewsAreHitsWithTheEditionsPrefixAndPopupsLinesOfTheTrackingLog) {
  const ProgramRun run = Start({}, kScript);
  EXPECT_EQ(run.status, 0);

  const std::vector<std::string> hits = HitPaths();
  for (const std::string& hit : hits) {
    EXPECT_TRUE(hit.find("&utmp=view/ad-2015/en/") != std::string::npos ||
                hit.find("&utmp=click/ad-2015/en/") != std::string::npos)
        << hit;
  }
  EXPECT_TRUE(std::ranges::any_of(hits, [](const std::string& hit) {
    return hit.find("&utmp=view/ad-2015/en/page/page_scan&") != std::string::npos;
  }));
  // The command the driver posts through the tray counts as used on the main window's page.
  EXPECT_TRUE(std::ranges::any_of(hits, [](const std::string& hit) {
    const size_t click = hit.find("&utmp=click/ad-2015/en/");
    return click != std::string::npos && hit.find("statistics", click) != std::string::npos;
  }));
  for (const testing_support::HttpRequest& request : server_.Requests()) {
    EXPECT_EQ(request.headers.at("user-agent"), "zemro! SimpleHTTP");
  }

  const std::vector<std::string> lines = TrackingLogLines();
  const std::regex stamped("^[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4} - .+$");
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, stamped)) << line;
  }
  EXPECT_TRUE(
      std::ranges::any_of(lines, [](const std::string& line) { return line.ends_with(" - /popup/DoToaster"); }));
}

TEST_F(WorkplaceEditionRunTest, NothingIsTrackedAtAll) {
  const ProgramRun run = Start({}, kScript);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(HitPaths().empty());
  EXPECT_FALSE(std::filesystem::exists(TrackingLog()));
}

}  // namespace
