// The GeoIP dialog on its own page: which worker its mode starts, how it shows the traceroute's progress and the
// finished maps, and that a refused address ends it with its message.

#include "firewall/ui/addresses/ZfwDlg_GeoIP.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PackedModules.h"
#include "app/base/testing/ContextApp.h"
#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"
#include "suite/util/UtilControl.h"
#include "utilities/ModuleFolder.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;

// Keeps the workers it was asked to start instead of starting them, and the messages it would show.
class RecordingGeoIp : public ZfwDlg_GeoIP {
 public:
  using ZfwDlg_GeoIP::ZfwDlg_GeoIP;

  // Filled together with runs, so the same index gives a work item and the function meant for it.
  // Holding the shared pointer also keeps the item alive here.
  std::vector<std::shared_ptr<GeoIpWork>> started;
  std::vector<void (*)(GeoIpWork&)> runs;
  std::vector<std::u16string> shown;

 protected:
  // Returning true tells the dialog that its worker is running, though nothing runs; the tests
  // then send the worker's messages themselves.
  bool StartWorker(std::shared_ptr<GeoIpWork> work, void (*run)(GeoIpWork&)) override {
    started.push_back(std::move(work));
    runs.push_back(run);
    return true;
  }
  void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
};

// Opens the dialog on its packed page and plays the worker's part by sending it messages. The
// modules are loaded for each test and freed after it.
class ZfwDlg_GeoIPTest : public ::testing::Test {
 protected:
  ZfwDlg_GeoIPTest() { firewalltest::LoadPackedModules(); }
  ~ZfwDlg_GeoIPTest() override {
    // A test may have destroyed the window, or the dialog with it, so both are checked. The window
    // goes before the object that handles its messages.
    if (dialog_ && dialog_->GetSafeHwnd() != nullptr) {
      dialog_->DestroyWindow();
    }
    dialog_.reset();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    // Messages still in the queue would otherwise be met by the next test on this thread.
    win32::testing::DiscardPending();
  }

  RecordingGeoIp& Open(const char16_t* address, int mode) {
    dialog_ = std::make_unique<RecordingGeoIp>(app_, address, mode);
    EXPECT_TRUE(dialog_->CreatePage(u"IDR_HTM_DIALOG_GEO_IP", 131));
    // Handles what creating the page left in the queue, so a test sees the dialog after its start.
    win32::testing::DispatchPending();
    return *dialog_;
  }
  // An element that is not on the page gives "(none)", which keeps it apart from one with an empty
  // text.
  std::u16string Text(const char16_t* id) const {
    const htmlayout::dom::element element = dialog_->GetElementW(id);
    return element.is_valid() ? std::u16string(element.text()) : u"(none)";
  }
  std::u16string Attribute(const char16_t* id, const char* name) const {
    const char16_t* value = dialog_->GetElementW(id).get_attribute(name);
    return value == nullptr ? u"(none)" : value;
  }
  bool SectionShown(const std::u16string& id) const {
    // The place is only up to date after a layout, so pending changes are applied first. A hidden
    // section has no height, so its bottom is not below its top.
    HTMLayoutUpdateWindow(dialog_->GetHwnd());
    RECT place{};
    HTMLayoutGetElementLocation(dialog_->GetElementW(id.c_str()), &place, ROOT_RELATIVE | BORDER_BOX);
    return place.bottom > place.top;
  }
  // Sends rather than queues: the dialog has handled the message when this returns, and the caller
  // can check the page at once.
  void Post(UINT message, WPARAM value) { SendMessageW(dialog_->GetSafeHwnd(), message, value, 0); }

  // Members are built in this order and destroyed in reverse, so the engine's prefix and the app
  // outlive the dialog that uses them.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  apptest::ContextApp app_;
  std::unique_ptr<RecordingGeoIp> dialog_;
};

TEST_F(ZfwDlg_GeoIPTest, TheModeChoosesThePagesSectionAndTheFirstWorker) {
  // Mode 7 shows what a mode other than 0 and 1 does: it opens the whois section and starts no
  // worker.
  const struct {
    int mode;
    const char16_t* section;
    void (*run)(GeoIpWork&);
  } rows[] = {{0, u"summary", RunGeoIpSummary}, {1, u"traceroute", RunGeoIpTraceroute}, {7, u"whois", nullptr}};
  for (const auto& row : rows) {
    RecordingGeoIp& dialog = Open(u"  8.8.8.8\t", row.mode);
    // The blanks stay in the context id; only the address handed to the worker loses them.
    EXPECT_EQ(dialog.ContextId(), u"  8.8.8.8\t") << "as passed";
    EXPECT_EQ(dialog.InitPageParam1(), row.section);
    EXPECT_EQ(dialog.InitPageParam2(), u"");
    // Goes through all three tabs, so it also shows that the two others are off and their sections
    // hidden.
    for (const char16_t* tab : {u"summary", u"traceroute", u"whois"}) {
      const bool on = std::u16string_view(tab) == row.section;
      EXPECT_EQ(dialog.GetElementW(tab).get_state(STATE_CHECKED), on) << row.mode;
      EXPECT_EQ(SectionShown(std::u16string(tab) + u"_section"), on) << row.mode;
    }
    ASSERT_EQ(dialog.runs.size(), row.run == nullptr ? 0u : 1u) << row.mode;
    if (row.run != nullptr) {
      EXPECT_EQ(dialog.runs[0], row.run);
      EXPECT_EQ(dialog.started[0]->address, u"8.8.8.8") << "trimmed";
    }
    // The window is closed here because the next round's Open replaces the dialog object.
    dialog_->DestroyWindow();
  }
}

TEST_F(ZfwDlg_GeoIPTest, TheTraceroutesProgressShowsAsAShareOfItsMostHops) {
  Open(u"8.8.8.8", 1);
  Post(WM_ZFW_GEOIP_TRACEROUTE_STARTED, 30);
  EXPECT_EQ(Attribute(u"trace_progress", "maxvalue"), u"30");
  EXPECT_EQ(Text(u"trace_percent"), u"0%");
  // 7 of 30 hops is 23.3 percent, shown as 23.
  Post(WM_ZFW_GEOIP_TRACEROUTE_PROGRESS, 7);
  EXPECT_EQ(Text(u"trace_percent"), u"23%");
  // 45 of 30 would be 150 percent, and the display stops at 100.
  Post(WM_ZFW_GEOIP_TRACEROUTE_PROGRESS, 45);
  EXPECT_EQ(Text(u"trace_percent"), u"100%") << "never past the whole";
  Post(WM_ZFW_GEOIP_TRACEROUTE_DONE, 0);
  // The waiting note is taken off the page rather than hidden, so looking it up finds no element.
  EXPECT_EQ(Text(u"please_wait_trace"), u"(none)");
  EXPECT_EQ(std::u16string(dialog_->GetElementW(u"flash2").get_style_attribute("display")), u"block");
}

TEST_F(ZfwDlg_GeoIPTest, SwitchingSectionsStartsEachWorkerOnce) {
  RecordingGeoIp& dialog = Open(u"8.8.8.8", 0);
  // Keeps the dialog's place from before any section was switched, for the comparison at the end.
  RECT placed{};
  dialog.GetWindowRect(&placed);
  ASSERT_EQ(dialog.runs.size(), 1u);
  Post(WM_ZFW_GEOIP_SUMMARY_DONE, 0);
  EXPECT_EQ(Text(u"please_wait_summary"), u"(none)");
  // Opening started the summary. The first word starts the traceroute, the second finds it
  // running, and the third finds the summary done, so two starts are recorded in all.
  for (const char16_t* verb : {u"traceroute", u"traceroute", u"summary"}) {
    ZmHtm_Command command(verb);
    dialog.HandleHtmlCommand(command);
  }
  ASSERT_EQ(dialog.runs.size(), 2u) << "the running traceroute and the finished summary are not started again";
  EXPECT_EQ(dialog.runs[1], RunGeoIpTraceroute);
  // Being finished must not make the section startable again, so the same command is given once
  // more after the end message.
  Post(WM_ZFW_GEOIP_TRACEROUTE_DONE, 0);
  ZmHtm_Command command(u"traceroute");
  dialog.HandleHtmlCommand(command);
  EXPECT_EQ(dialog.runs.size(), 2u);
  RECT now{};
  dialog.GetWindowRect(&now);
  EXPECT_EQ(std::make_tuple(now.left, now.top, now.right, now.bottom),
            std::make_tuple(placed.left, placed.top, placed.right, placed.bottom))
      << "the maps have no windows of their own here: the dialog stays where it is";
}

TEST_F(ZfwDlg_GeoIPTest, AnInvalidAddressShowsItsMessage) {
  RecordingGeoIp& dialog = Open(u"no address", 1);
  // Parameter 0 says that the text is no address, which chooses this message over the one for
  // private networks.
  Post(WM_ZFW_GEOIP_ADDRESS_REFUSED, 0);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0], u"no address is not a valid internet address.");
}

TEST_F(ZfwDlg_GeoIPTest, EndingTheDialogAsksItsRunningWorkerToStop) {
  RecordingGeoIp& dialog = Open(u"8.8.8.8", 1);
  ASSERT_EQ(dialog.started.size(), 1u);
  // A copy of the shared pointer keeps the work alive after the dialog is gone, as a running
  // worker's own would, so its flag can still be read.
  const std::shared_ptr<GeoIpWork> work = dialog.started[0];
  EXPECT_FALSE(work->stop);
  dialog_->DestroyWindow();
  dialog_.reset();
  EXPECT_TRUE(work->stop) << "its traceroute ends at the next hop and posts nothing";
}

TEST_F(ZfwDlg_GeoIPTest, ARefusedAddressShowsItsMessageAndEndsTheDialog) {
  RecordingGeoIp& dialog = Open(u"192.168.0.5", 0);
  // Parameter 1 chooses the message for a private address, which also names the address.
  Post(WM_ZFW_GEOIP_ADDRESS_REFUSED, 1);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0], u"192.168.0.5 is an address of a private network: it has no place on the map.");
  Post(WM_ZFW_GEOIP_LOCATION_FAILED, 1460);
  ASSERT_EQ(dialog.shown.size(), 2u);
  // Only the fixed first line is compared; the text for the error code follows after the line
  // break.
  EXPECT_EQ(dialog.shown[1].rfind(u"The place of the address could not be found.\n", 0), 0u) << "then the error's text";
}

// A traceroute whose hops never answered, as where nothing may send the probes, says so after the message.
TEST_F(ZfwDlg_GeoIPTest, ATracerouteThatTimedOutSaysWhy) {
  RecordingGeoIp& dialog = Open(u"8.8.8.8", 1);
  // 11010 is the Windows code for a ping request that timed out, and its system text ends the
  // message.
  Post(WM_ZFW_GEOIP_TRACEROUTE_FAILED, 11010);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0], u"The route to the address could not be traced: Request timed out.");
}

// The whole dialog as the program runs it: its summary worker on a thread of its own against the answers the
// machine's prefix was made with.
class RunningGeoIp : public ZfwDlg_GeoIP {
 public:
  using ZfwDlg_GeoIP::ZfwDlg_GeoIP;
  // Tells the test's message loop that it can stop; once set it stays set.
  bool summaryShown = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The flag is set before the dialog has handled the message, but the loop looks at it only
    // after the dispatch returns, when the page has been updated.
    summaryShown = summaryShown || message == WM_ZFW_GEOIP_SUMMARY_DONE;
    return ZfwDlg_GeoIP::WindowProc(message, wParam, lParam);
  }
};

TEST_F(ZfwDlg_GeoIPTest, TheSummaryOfAnAddressThePrefixAnswersIsMappedAndPictured) {
  // Clears calls recorded earlier, so that the list read at the end belongs to this dialog.
  suite::util::ResetUtil();
  // The answers must be on disk before the dialog starts its worker. The stream is a temporary, so
  // the file is closed, and complete, at the end of the statement.
  std::ofstream(machine::PrefixRoot() / "util-network.json") << R"({
    "sites": {"8.8.8.8": {"countryCode": "US", "regionName": "California", "countryName": "United States",
                          "provider": "Example Networks", "cityName": "Mountain View", "continentCode": "NA",
                          "latitude": 37.4, "longitude": -122.1}},
    "pingTimes": {"8.8.8.8": 23}})";
  fs::path mapTemplate;
  // The template goes where the module folder's path leads, and its folders may not exist yet.
  ASSERT_EQ(machine::MapWindowsPath(GetModuleFolderPath(u"flash\\ammap\\empty_map.XML"), mapTemplate), 0u);
  fs::create_directories(mapTemplate.parent_path());
  std::ofstream(mapTemplate) << "<map><movies></movies><lines></lines></map>";

  // A local dialog that starts its worker for real. The fixture's own pointer stays empty, so the
  // test closes this window itself.
  RunningGeoIp dialog(app_, u"8.8.8.8", 0);
  ASSERT_TRUE(dialog.CreatePage(u"IDR_HTM_DIALOG_GEO_IP", 131));
  dialog.ShowWindow(SW_SHOWNORMAL);
  MSG message;
  // Waits for the worker's thread: GetMessageW blocks until something arrives, and a quit message
  // or an error ends the loop as well.
  while (!dialog.summaryShown && GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  EXPECT_FALSE(dialog.GetElementW(u"please_wait_summary").is_valid());
  const fs::path pictures = fs::path(ZM_TEST_PICTURES) / "geo_ip";
  // Old pictures are removed first, so what lies in the folder afterwards comes from this run.
  fs::remove_all(pictures);
  EXPECT_FALSE(window::ScreenshotAll(pictures.string()).empty());
  dialog.DestroyWindow();

  fs::path summary;
  ASSERT_EQ(machine::MapWindowsPath(u"C:\\Users\\user\\AppData\\Local\\Temp\\ammap_data_summary.XML", summary), 0u);
  std::ifstream file(summary);
  const std::string map{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The coordinates are held as floats: the nearest ones to 37.4 and -122.1 print as 37.400002 and
  // -122.099998 with six decimals.
  EXPECT_NE(map.find("lat=\"37.400002\" long=\"-122.099998\""), std::string::npos) << map;
  // Joined into one text, so each call is looked for by itself and neither the order nor further
  // calls matter.
  std::string calls;
  for (const std::string& call : suite::util::RecordedUtilCalls()) {
    calls += call + "\n";
  }
  for (const char* call : {"GeoIP(1) -> 0", "Ping(2, 1) -> 0", "zfwDnsGetHostByAddr(2, 512) -> 0"}) {
    EXPECT_NE(calls.find(call), std::string::npos) << calls;
  }
  suite::util::ResetUtil();
}

}  // namespace
