// The connections page in a settings frame over the simulated firewall: its list made by the frame, its
// commands behind the guest and password gates, the details pane's delayed signature lookup and the
// per-page state of two pages.

#include "firewall/ui/connections/ZmBehav_PageFwConnections.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "PackedModules.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/testing/ContextApp.h"
#include "app/frame/WindowedControls.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/frame/testing/ContextFrameHost.h"
#include "crt/Clock.h"
#include "firewall/ui/connections/Zfw_ConListCtrl.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "machine/WindowsPath.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"
#include "win32/testing/MessagePump.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using zfw_connection_list::RowKind;
using zfw_connection_list::Zfw_ConListCtrl;
using zfw_connection_list::Zfw_ConListItem;
using zfw_connection_list::ZmBehav_PageFwConnections;

// Runs the connections page inside real settings frames, with the list control supplied by this
// factory when the frame asks for it by name. Tests add connections to the simulated engine, open
// a page, select a row and send the page a command. Effects are then read from the engine's
// journal, the elements of the page, or the calls that RecordingPage kept instead of running
// dialogs. The signature lookup starts after a delay on the manual clock, so tests move the clock
// and then dispatch the messages that fall due.
CWnd* MakeConnectionList(ZmAppContext&, WindowedControlSite& site, NMHL_CREATE_CONTROL&) {
  return site.CreateTreeListView(std::make_unique<Zfw_ConListCtrl>(), 1114, 1115);
}

// Keeps the dialogs it would run and the lookups it would start; the real lookup when `lookUp` is set.
class RecordingPage : public ZmBehav_PageFwConnections {
 public:
  using ZmBehav_PageFwConnections::ZmBehav_PageFwConnections;

  // Notes the element before the base class starts on it, which lets Open return the page attached
  // last.
  void attached(HELEMENT element) override {
    pages.push_back(element);
    ZmBehav_PageFwConnections::attached(element);
  }

  // Page elements in the order they were attached. Closed pages stay in the list, so a test can
  // still ask about one by its handle.
  std::vector<HELEMENT> pages;
  std::vector<std::pair<std::u16string, int>> geoIp;
  std::vector<ParamMap> packetRules;
  std::vector<std::u16string> lookups;
  bool lookUp = false;

 protected:
  void RunGeoIp(const std::u16string& address, int mode) override { geoIp.emplace_back(address, mode); }
  void RunPacketRules(const ParamMap& arguments) override { packetRules.push_back(arguments); }
  void StartSignatureLookup(CGetFileSignature& request, const std::u16string& path, HWND window) override {
    // The path is recorded whether or not the real lookup follows, so the count of lookups is
    // right in both modes.
    lookups.push_back(path);
    if (lookUp) {
      ZmBehav_PageFwConnections::StartSignatureLookup(request, path, window);
    }
  }
};

std::string Description(int key, int pid, const char* path, int state = 4) {
  return "{\"key\": " + std::to_string(key) + ", \"pid\": " + std::to_string(pid) +
         ", \"protocol\": 6, \"state\": " + std::to_string(state) + ", \"remote\": \"10.0.0." + std::to_string(key) +
         ":443\", \"application\": \"6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01\", \"path\": \"" + path + "\"}";
}

class PageFwConnectionsTest : public ::testing::Test {
 protected:
  PageFwConnectionsTest() {
    clock_.Advance(10000);
    firewalltest::LoadPackedModules();
    app_.core = &engine_.Core();
    app_.firewall = &engine_.Firewall();
    auto page = std::make_unique<RecordingPage>(app_, host_);
    // The raw pointer is taken before ownership moves to the app, which keeps the behaviour alive
    // for the rest of the test.
    page_ = page.get();
    app_.LinkGlobalBehavior(std::move(page));
    // Cleared last, so the recorders hold just what the test itself causes.
    win32::ClearRecorders();
  }
  ~PageFwConnectionsTest() override {
    // The frames go first, while the page behaviour and the resource modules they use still exist.
    // The guest flag lies outside the fixture and has to be put back for the next test.
    frames_.clear();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    win32::testing::DiscardPending();
    win32::ClearRecorders();
    suite::util::SetGuest(false);
  }

  // Connections must be added before this if the first fill is to include them. EXPECT is used
  // because ASSERT cannot leave a function that returns a value, so a page that did not attach
  // comes back as null.
  HELEMENT Open() {
    auto frame = std::make_unique<ZmDlg_Settings>(&host_, u"page_fw_con", nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame->CreatePageWithArgs(u"IDR_HTM_DIALOG_WITH_ANY_FRAME", ParamMap{}));
    // Handles the messages still queued from creating the frame before the page is looked for.
    win32::testing::DispatchPending();
    frames_.push_back(std::move(frame));
    EXPECT_FALSE(page_->pages.empty());
    return page_->pages.empty() ? nullptr : page_->pages.back();
  }
  Zfw_ConListCtrl& List(HELEMENT page) const {
    // Throws on a missing list, since a reference cannot report it; the test then fails at once.
    Zfw_ConListCtrl* list = ZmBehav_PageFwConnections::FindList(page);
    if (list == nullptr) {
      throw std::runtime_error("no list");
    }
    return *list;
  }
  // Selects the first row of that kind whose path is `path` (any path when empty).
  void Select(HELEMENT page, RowKind kind, const std::u16string& path = {}) const {
    Zfw_ConListCtrl& list = List(page);
    std::vector<HTREEITEM> items;
    list.CollectItems(items, list.GetRootItem());
    for (const HTREEITEM item : items) {
      const auto* row = dynamic_cast<const Zfw_ConListItem*>(list.GetRow(item));
      if (row->kind == kind && (path.empty() || row->path == path)) {
        // Selecting through the control also triggers what the page does on a selection, such as
        // filling the details pane and starting the delay of the signature lookup.
        list.SelectItem(item);
        return;
      }
    }
    throw std::runtime_error("no such row");
  }
  std::u16string Text(HELEMENT page, const char16_t* id) const {
    const htmlayout::dom::element found = GetElementByIdInSameWindowOf(page, id);
    return found.is_valid() ? std::u16string(found.text()) : u"(none)";
  }
  // Reads the attribute "signed" of the details pane, which tells "yes" from "unknown". The
  // element whose id is "signed" holds the text for the user instead.
  std::u16string SignedState(HELEMENT page) const {
    const char16_t* state = GetElementByIdInSameWindowOf(page, u"file_details").get_attribute("signed");
    return state != nullptr ? state : u"(none)";
  }
  // Calls the page's handler directly, with the page as both elements, and expects it to accept
  // the name.
  void Command(HELEMENT page, const char16_t* name) const { EXPECT_TRUE(page_->OnCommand(name, page, page)); }
  void AfterMilliseconds(uint64_t milliseconds) {
    // The clock moves before the dispatch, so delays that end within this span run before the
    // function returns.
    clock_.Advance(milliseconds);
    win32::testing::DispatchPending();
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  firewalltest::ConnectionsEngine engine_{prefix_.ProgramFolder()};
  apptest::ContextApp app_;
  // Links the control name used by the page to the factory above; the frame finds the list's maker
  // through this table.
  apptest::ContextFrameHost host_{app_, {{u"Zfw_ConListCtrl", &MakeConnectionList}}};
  RecordingPage* page_ = nullptr;
  // Declared last and so destroyed first, before the host and the app that the frames depend on.
  std::vector<std::unique_ptr<ZmDlg_Settings>> frames_;
};

TEST_F(PageFwConnectionsTest, ThePageStartsTheListTheFrameMadeForIt) {
  ASSERT_EQ(engine_.Change("AddConnection", Description(1, 1234, R"(C:\\Apps\\Browser.exe)")), 0u);
  ASSERT_EQ(engine_.Change("AddConnection", Description(2, 1300, R"(C:\\Apps\\Mail.exe)")), 0u);
  const HELEMENT page = Open();
  Zfw_ConListCtrl& list = List(page);
  // Two applications with one process and one connection each make 2 * 3 = 6 rows.
  EXPECT_EQ(list.GetCount(), 6u);
  frames_.back()->ShowWindow(SW_SHOW);
  win32::testing::DispatchPending();
  const fs::path pictures = fs::path(ZM_TEST_PICTURES) / "connections";
  // Pictures from an earlier run are removed, so the folder holds those of this run.
  fs::remove_all(pictures);
  EXPECT_FALSE(window::ScreenshotAll(pictures.string()).empty());
  EXPECT_NE(engine_.Journal().find("Firewall::ResetConnections(1) -> 0\n"), std::string::npos);
  EXPECT_NE(engine_.Journal().find("Firewall::PollConnections(1) -> 0\n"), std::string::npos);
}

TEST_F(PageFwConnectionsTest, EndingAConnectionAsksTheGuestGateFirstAndEndsTheSelectedOne) {
  ASSERT_EQ(engine_.Change("AddConnection", Description(7, 1234, R"(C:\\Apps\\Browser.exe)")), 0u);
  const HELEMENT page = Open();
  Select(page, RowKind::Connection);
  suite::util::SetGuest(true);
  // Without the page of the program's own message box the refusal shows in the recorded system box.
  htmlui::ResourceModules().common.Free();
  Command(page, u"kill_connection");
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  // The refusal must be the one box shown, and the journal must hold no attempt to end the
  // connection.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, htmlui::LanguageString(650));
  EXPECT_EQ(engine_.Journal().find("KillConnection"), std::string::npos);
  suite::util::SetGuest(false);
  Command(page, u"kill_connection");
  // Key 7 appears as the first byte of the connection key, with the other bytes zero. This ties
  // the call to the selected row.
  EXPECT_NE(engine_.Journal().find("Firewall::KillConnection(07000000000000000000000000000000) -> 0\n"),
            std::string::npos);
}

TEST_F(PageFwConnectionsTest, TheRuleCommandsNameTheSelectedRowsApplication) {
  ASSERT_EQ(engine_.Change("AddConnection", Description(1, 1234, R"(C:\\Apps\\Browser.exe)")), 0u);
  const HELEMENT page = Open();
  Select(page, RowKind::Connection);
  Command(page, u"show_app");
  // The command carries the application id in braces, although the engine was given it without
  // them.
  EXPECT_EQ(app_.Calls(u"runCommand"),
            std::vector<std::u16string>{u"show_fw_app_rules:{6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01}"});
  Command(page, u"show_rule");
  ASSERT_EQ(page_->packetRules.size(), 1u);
  const ParamMap& arguments = page_->packetRules[0];
  EXPECT_EQ(arguments.Get(u"guid"), u"{6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01}");
  EXPECT_EQ(arguments.Get(u"fullPath"), u"C:\\Apps\\Browser.exe");
  // The name is the file part of the full path.
  EXPECT_EQ(arguments.Get(u"appName"), u"Browser.exe");
}

TEST_F(PageFwConnectionsTest, TheAddressToolsTakeTheSelectedRowsRemoteAddressWhichAnApplicationRowLacks) {
  ASSERT_EQ(engine_.Change("AddConnection", Description(1, 1234, R"(C:\\Apps\\Browser.exe)")), 0u);
  const HELEMENT page = Open();
  Select(page, RowKind::Connection);
  Command(page, u"geoip_tracert");
  Select(page, RowKind::Application);
  Command(page, u"geoip_summary");
  // The trace passes mode 1 and the summary mode 0. The application row has no remote address, yet
  // its command still runs, with an empty one.
  EXPECT_EQ(page_->geoIp, (std::vector<std::pair<std::u16string, int>>{{u"10.0.0.1", 1}, {u"", 0}}));
}

TEST_F(PageFwConnectionsTest, ASystemProcessIsShownAsSignedWithoutALookup) {
  ASSERT_EQ(engine_.Change("AddConnection", Description(1, 4, "Kernel")), 0u);
  ASSERT_EQ(engine_.Change("AddConnection", Description(2, 900, "system")), 0u);
  const HELEMENT page = Open();
  // Both names get the fixed texts at the moment of selection, without the clock moving.
  for (const char16_t* path : {u"Kernel", u"system"}) {
    Select(page, RowKind::Connection, path);
    EXPECT_EQ(Text(page, u"path"), path);
    EXPECT_EQ(Text(page, u"signed"), htmlui::LanguageString(437));
    EXPECT_EQ(Text(page, u"company"), htmlui::LanguageString(438));
    EXPECT_EQ(Text(page, u"desc"), htmlui::LanguageString(439));
    EXPECT_EQ(SignedState(page), u"yes");
  }
  // 300 ms is past the 200 ms delay, so a lookup wrongly started by either selection would have
  // been recorded by now.
  AfterMilliseconds(300);
  EXPECT_TRUE(page_->lookups.empty());
}

TEST_F(PageFwConnectionsTest, TheSignatureIsLookedUpOnceForTheLastPathSelected) {
  ASSERT_EQ(engine_.Change("AddConnection", Description(1, 1234, R"(C:\\Apps\\Browser.exe)")), 0u);
  ASSERT_EQ(engine_.Change("AddConnection", Description(2, 1300, R"(C:\\Apps\\Mail.exe)")), 0u);
  const HELEMENT page = Open();
  Select(page, RowKind::Connection, u"C:\\Apps\\Browser.exe");
  EXPECT_EQ(Text(page, u"signed"), htmlui::LanguageString(396));
  EXPECT_EQ(SignedState(page), u"unknown");
  // The delay is 200 ms: nothing has started at 199, and one more millisecond starts the lookup.
  AfterMilliseconds(199);
  EXPECT_TRUE(page_->lookups.empty());
  AfterMilliseconds(1);
  EXPECT_EQ(page_->lookups, std::vector<std::u16string>{u"C:\\Apps\\Browser.exe"});
  // The application row has the same path as the connection selected before, so no new delay
  // begins.
  Select(page, RowKind::Application, u"C:\\Apps\\Browser.exe");
  AfterMilliseconds(300);
  EXPECT_EQ(page_->lookups.size(), 1u) << "the same path again";
  Select(page, RowKind::Connection, u"C:\\Apps\\Mail.exe");
  AfterMilliseconds(100);
  // Mail.exe was selected for just 100 ms, so its lookup is dropped. Browser.exe is looked up a
  // second time because another path was selected in between.
  Select(page, RowKind::Connection, u"C:\\Apps\\Browser.exe");
  AfterMilliseconds(200);
  EXPECT_EQ(page_->lookups, (std::vector<std::u16string>{u"C:\\Apps\\Browser.exe", u"C:\\Apps\\Browser.exe"}));
}

TEST_F(PageFwConnectionsTest, TheSignaturesAnswerFillsThePane) {
  const std::u16string path = u"C:\\Apps\\Signed.exe";
  fs::path host;
  // The program path is mapped to a real file on the host, which is written before it is signed.
  ASSERT_EQ(machine::MapWindowsPath(path, host), 0u);
  fs::create_directories(host.parent_path());
  std::ofstream(host) << "program";
  ASSERT_TRUE(suite::util::SignFile(path, u"Example Corp", u"Example Corp code signing"));
  ASSERT_EQ(engine_.Change("AddConnection", Description(1, 1234, R"(C:\\Apps\\Signed.exe)")), 0u);
  // Lets the real lookup run after it is recorded; it must be set before the delay ends.
  page_->lookUp = true;
  const HELEMENT page = Open();
  Select(page, RowKind::Connection);
  AfterMilliseconds(200);
  MSG message{};
  // The answer comes from the lookup as a message, so real waiting is needed here. The state is
  // checked before each wait, and the loop ends as soon as the pane has left "unknown".
  while (SignedState(page) == u"unknown" && GetMessageW(&message, nullptr, 0, 0)) {
    DispatchMessageW(&message);
  }
  EXPECT_EQ(SignedState(page), u"yes");
  EXPECT_EQ(Text(page, u"signed"), u"Example Corp code signing");
  EXPECT_EQ(Text(page, u"company"), u"Example Corp");
}

TEST_F(PageFwConnectionsTest, TwoPagesKeepTheirOwnState) {
  ASSERT_EQ(engine_.Change("AddConnection", Description(1, 1234, R"(C:\\Apps\\Browser.exe)")), 0u);
  const HELEMENT first = Open();
  const HELEMENT second = Open();
  Select(first, RowKind::Connection);
  // Closes the first page within the 200 ms of its delay. The 300 ms that follow would have
  // started its lookup had the delay outlived the page.
  frames_.front()->DestroyWindow();
  AfterMilliseconds(300);
  EXPECT_FALSE(page_->IsPageActive(first));
  EXPECT_TRUE(page_->IsPageActive(second));
  EXPECT_TRUE(page_->lookups.empty()) << "the closed page's delay ends with it";
  // The path is the one already selected in the first page. It is looked up all the same, since
  // each page remembers its own last path.
  Select(second, RowKind::Connection);
  AfterMilliseconds(200);
  EXPECT_EQ(page_->lookups.size(), 1u);
}

TEST_F(PageFwConnectionsTest, TheMenuOpensOnAnEstablishedConnectionOnly) {
  ASSERT_EQ(engine_.Change("AddConnection", Description(1, 1234, R"(C:\\Apps\\Browser.exe)")), 0u);
  ASSERT_EQ(engine_.Change("AddConnection", Description(2, 1234, R"(C:\\Apps\\Browser.exe)", 12)), 0u);
  const HELEMENT page = Open();
  // The connection in state 12 is listening and hidden in the simple view, so the details must be
  // on before its row can be clicked.
  Command(page, u"toggle_details");
  Zfw_ConListCtrl& list = List(page);
  const htmlayout::dom::element menu = GetElementByIdInSameWindowOf(page, u"context_con");
  const auto rightClick = [&](int key) {
    std::vector<HTREEITEM> items;
    list.CollectItems(items, list.GetRootItem());
    for (const HTREEITEM item : items) {
      const auto* row = dynamic_cast<const Zfw_ConListItem*>(list.GetRow(item));
      // Key 0 asks for the application row; the connections in this test have the keys 1 and 2, so
      // it cannot mean one of them.
      if ((key == 0 && row->kind == RowKind::Application) ||
          (row->kind == RowKind::Connection && row->connection.key[0] == key)) {
        CRect label;
        // TRUE asks for the rectangle of the text alone, so the click two pixels in from its left
        // edge lands on the label.
        list.GetItemRect(item, &label, TRUE);
        list.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(label.left + 2, label.CenterPoint().y));
        return menu.get_state(STATE_POPUP);
      }
    }
    throw std::runtime_error("no row");
  };
  // The two refusals come before the click that opens the menu, so a menu left open cannot be
  // mistaken for one they opened.
  EXPECT_FALSE(rightClick(2)) << "listening";
  EXPECT_FALSE(rightClick(0)) << "an application";
  EXPECT_TRUE(rightClick(1));
}

}  // namespace
