// The GeoIP dialog's workers against the simulated machine, run on the test's thread: what each posts to the
// dialog and the map files it leaves in the temporary folder.

#include "firewall/ui/addresses/GeoIpWorkers.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "suite/util/CZemroUtil.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace {

constexpr const char16_t* kTemplatePath = u"C:\\Program Files\\ZEMRO Software\\Zemro\\flash\\ammap\\empty_map.XML";

// Gives each test a machine prefix, a window for the workers to post to and a map template. The
// tests call the workers directly and then read the window's queue, so no message is dispatched
// and the default window procedure is enough.
class GeoIpWorkersTest : public ::testing::Test {
 protected:
  GeoIpWorkersTest() {
    // The simulated answers and the recorded calls are shared by the process, so they are cleared
    // before and after each test.
    suite::util::ResetUtil();
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"ZfwGeoIpTestDialog";
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, u"ZfwGeoIpTestDialog", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    WriteHostFile(kTemplatePath, "<map><movies></movies><lines></lines></map>");
  }
  ~GeoIpWorkersTest() override {
    DestroyWindow(window_);
    suite::util::ResetUtil();
  }

  // Turns a Windows path into the host's path inside the prefix; a result of 0 means that the
  // mapping worked.
  static std::filesystem::path Host(const std::u16string& windowsPath) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
    return host;
  }
  static void WriteHostFile(const std::u16string& windowsPath, const std::string& bytes) {
    const std::filesystem::path host = Host(windowsPath);
    // Opening a stream for writing creates the file but not its folders, so these come first.
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
  }
  // A file that does not exist reads as an empty string, which is how the tests see that a worker
  // wrote no map.
  static std::string TemporaryFile(const char16_t* name) {
    std::ifstream file(Host(std::u16string(u"C:\\Users\\user\\AppData\\Local\\Temp\\") + name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Makes a fresh work item for each run, so a stop flag set on one does not reach the next.
  GeoIpWork Work(const char16_t* address) {
    return GeoIpWork(address, window_, util_,
                     {u"Host:", u"Time:", u"Code:", u"Region:", u"Country:", u"Area:", u"Continent:", u"City:"},
                     kTemplatePath);
  }

  // The messages the worker posted, with their first parameter.
  std::vector<std::pair<UINT, WPARAM>> Posted() {
    std::vector<std::pair<UINT, WPARAM>> posted;
    MSG message;
    // Taking the messages out empties the queue, so each call returns just what was posted since
    // the one before.
    while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
      posted.emplace_back(message.message, message.wParam);
    }
    return posted;
  }

  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }

  machine::TemporaryPrefix prefix_;
  CZemroUtil util_;
  HWND window_ = nullptr;
};

using Posts = std::vector<std::pair<UINT, WPARAM>>;

TEST_F(GeoIpWorkersTest, AnAddressWithoutAPlaceEndsBothWorkersAtOnce) {
  const struct {
    const char16_t* address;
    WPARAM reason;
  } rows[] = {{u"192.168.0.5", 1}, {u"fd00::5", 1}, {u"", 0}, {u"no.address", 0}, {u"\u01310.0.0.1", 0}};
  for (const auto& row : rows) {
    GeoIpWork summary = Work(row.address);
    RunGeoIpSummary(summary);
    EXPECT_EQ(Posted(), (Posts{{WM_ZFW_GEOIP_ADDRESS_REFUSED, row.reason}}));
    GeoIpWork traceroute = Work(row.address);
    RunGeoIpTraceroute(traceroute);
    EXPECT_EQ(Posted(), (Posts{{WM_ZFW_GEOIP_ADDRESS_REFUSED, row.reason}}));
  }
  // The list covers all the rows and both workers, since nothing clears it inside the loop.
  EXPECT_TRUE(suite::util::RecordedUtilCalls().empty()) << "no lookup for a refused address";
}

TEST_F(GeoIpWorkersTest, TheSummaryWritesItsPinAsUtf8AndReportsTheEnd) {
  // Texts outside ASCII and a host name with markup go in, so that one map shows both the encoding
  // and the escaping.
  suite::util::SetSite(u"8.8.8.8", {u"US", u"Kalifornien", u"Vereinigte Staaten", u"Beispiel GmbH", u"Köln", u"", u"NA",
                                    37.5F, -122.25F});
  suite::util::SetPingTime(u"8.8.8.8", 23);
  suite::util::SetHostName(u"8.8.8.8", u"<b>x</b>]]>");
  GeoIpWork work = Work(u"8.8.8.8");
  RunGeoIpSummary(work);
  EXPECT_EQ(Posted(), (Posts{{WM_ZFW_GEOIP_SUMMARY_DONE, 0}}));
  const std::string map = TemporaryFile(kSummaryMapFile);
  // Searching backwards from position 0 can match only at the very start, so any byte in front of
  // the map makes this fail.
  EXPECT_EQ(map.rfind("<map><movies><movie oid=\"movie1\" lat=\"37.500000\" long=\"-122.250000\"", 0), 0u)
      << "no byte-order mark";
  EXPECT_EQ(Count(map, "<movie "), 1u);
  // In UTF-8 the ö takes the two bytes C3 B6.
  EXPECT_NE(map.find("K\xC3\xB6ln"), std::string::npos);
  EXPECT_NE(map.find("&lt;b&gt;x&lt;/b&gt;]]&gt;"), std::string::npos);
  EXPECT_NE(map.find("<b>Time:</b> 23ms"), std::string::npos);
  const std::vector<std::string> calls = suite::util::RecordedUtilCalls();
  // Stops the test here if the count differs, because the next lines index the list. The order is
  // part of the check: the place, the ping, then the host name.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "GeoIP(1) -> 0");
  EXPECT_EQ(calls[1], "Ping(2, 1) -> 0");
  // Just the function's name and its bracket are compared, 20 characters, leaving its arguments
  // and result open.
  EXPECT_EQ(calls[2].substr(0, 20), "zfwDnsGetHostByAddr(");
}

TEST_F(GeoIpWorkersTest, TheSummaryReportsAFailedLookupAndEndsWithoutATemplate) {
  suite::util::SetGeoIpFailure(u"8.8.8.8", 1460);
  GeoIpWork failing = Work(u"8.8.8.8");
  RunGeoIpSummary(failing);
  // The lookup's error code travels as the message's first parameter, and no end message follows
  // the failure.
  EXPECT_EQ(Posted(), (Posts{{WM_ZFW_GEOIP_LOCATION_FAILED, 1460}}));

  // The lookup is left to succeed or not on its own; what counts is that the worker still reports
  // its end when there is no template to fill, and leaves no map.
  std::filesystem::remove(Host(kTemplatePath));
  GeoIpWork withoutTemplate = Work(u"8.8.4.4");
  RunGeoIpSummary(withoutTemplate);
  EXPECT_EQ(Posted(), (Posts{{WM_ZFW_GEOIP_SUMMARY_DONE, 0}})) << "the please-wait goes";
  EXPECT_EQ(TemporaryFile(kSummaryMapFile), "");
}

TEST_F(GeoIpWorkersTest, TheTracerouteReportsEachHopAndDrawsArrowsBetweenPlaces) {
  suite::util::SetTraceroute(u"8.8.8.8", {{u"10.0.0.1", 1}, {u"10.0.0.2", 4}, {u"10.0.0.3", 9}, {u"8.8.8.8", 20}});
  suite::util::SetSite(u"10.0.0.1", {u"", u"", u"", u"", u"", u"", u"", 0, 0});
  suite::util::SetSite(u"10.0.0.2", {u"DE", u"", u"Deutschland", u"", u"", u"", u"EU", 51, 9});
  suite::util::SetSite(u"10.0.0.3", {u"DE", u"", u"Deutschland", u"", u"", u"", u"EU", 51, 9});
  suite::util::SetSite(u"8.8.8.8", {u"US", u"", u"\u65e5\u672c", u"", u"", u"", u"NA", 38, -97});
  GeoIpWork work = Work(u"8.8.8.8");
  RunGeoIpTraceroute(work);
  // The start message carries the most hops that will be tried, 30, and each progress message the
  // number of the hop just reached, counted from 1.
  EXPECT_EQ(Posted(), (Posts{{WM_ZFW_GEOIP_TRACEROUTE_STARTED, 30},
                             {WM_ZFW_GEOIP_TRACEROUTE_PROGRESS, 1},
                             {WM_ZFW_GEOIP_TRACEROUTE_PROGRESS, 2},
                             {WM_ZFW_GEOIP_TRACEROUTE_PROGRESS, 3},
                             {WM_ZFW_GEOIP_TRACEROUTE_PROGRESS, 4},
                             {WM_ZFW_GEOIP_TRACEROUTE_DONE, 0}}));
  const std::string map = TemporaryFile(kTracerouteMapFile);
  EXPECT_EQ(Count(map, "<movie "), 4u);
  EXPECT_EQ(Count(map, "<line "), 2u) << "none between the two hops at one place";
  EXPECT_NE(map.find("10.0.0.1&lt;/b&gt;&lt;br/&gt;???&lt;br/&gt;1 ms"), std::string::npos);
  EXPECT_NE(map.find("&lt;br/&gt;??, US&lt;br/&gt;20 ms"), std::string::npos) << "one byte a character";
}

TEST_F(GeoIpWorkersTest, TheTracerouteReportsFailuresAndStopsWhenTheDialogLetGo) {
  suite::util::SetTracerouteFailure(u"8.8.8.8", 1231);
  GeoIpWork failing = Work(u"8.8.8.8");
  RunGeoIpTraceroute(failing);
  // The start is posted before the trace runs, so a failure comes second, with the error code as
  // its parameter.
  EXPECT_EQ(Posted(), (Posts{{WM_ZFW_GEOIP_TRACEROUTE_STARTED, 30}, {WM_ZFW_GEOIP_TRACEROUTE_FAILED, 1231}}));

  suite::util::SetTraceroute(u"8.8.4.4", {{u"10.0.0.1", 1}, {u"8.8.4.4", 2}});
  GeoIpWork stopped = Work(u"8.8.4.4");
  // Set before the worker runs, so that not even the start message may be posted.
  stopped.stop = true;
  RunGeoIpTraceroute(stopped);
  EXPECT_EQ(Posted(), Posts{});
  EXPECT_EQ(TemporaryFile(kTracerouteMapFile), "");
  // The trace itself is still called and returns 0: being stopped is not reported as a failure.
  EXPECT_EQ(suite::util::RecordedUtilCalls().back(), "Traceroute(2, 30) -> 0")
      << "the way ends at the first hop once the dialog let go";
}

}  // namespace
