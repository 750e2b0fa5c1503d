// The explorer-scan window on the program's own page inside the running application over the simulated engine:
// the boxes are put into the page as the scan behaviour draws them, and the pictures stay in the build folder.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppScanWindowHost.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/RunningScanTracker.h"
#include "scan/ui/ZmDlg_ExplorerScan.h"
#include "suite/settings/Settings.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";
constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";
// A made-up task id, used both for the simulated engine's running task and for the one the tracker
// is expected to find.
constexpr char16_t kRunningTask[] = u"{00000000-0000-4000-8000-000000000001}";
constexpr char16_t kAutoOpen[] = u"auto_open_scan_results";

// The behaviour events an element heard, as "<id>:<code>:<reason>".
BOOL RecordBehaviorEvent(LPVOID tag, HELEMENT he, UINT group, LPVOID parameters) {
  const auto* event = static_cast<const BEHAVIOR_EVENT_PARAMS*>(parameters);
  // An event passes down the tree in the sinking phase and then comes back up; leaving out the
  // first pass keeps one event from being recorded twice.
  if (group == HANDLE_BEHAVIOR_EVENT && (event->cmd & SINKING) == 0) {
    const char16_t* id = htmlayout::dom::element(he).get_attribute("id");
    static_cast<std::vector<std::u16string>*>(tag)->push_back(std::u16string(id != nullptr ? id : u"?") + u":" +
                                                              crt::Utf8ToUtf16(std::to_string(event->cmd)) + u":" +
                                                              crt::Utf8ToUtf16(std::to_string(event->reason)));
  }
  // FALSE leaves the event unhandled, so the page's own behaviours still receive it.
  return FALSE;
}

// The window with the boxes put into its page before it is completed; the content and the ".fix_now" elements
// record what they hear.
class PagedExplorerScan : public ZmDlg_ExplorerScan {
 public:
  // With a null tray, PostNcDestroy() posts no message.
  PagedExplorerScan(std::string boxes, ZmAppContext& context, ScanWindowHost& host)
      : ZmDlg_ExplorerScan(nullptr, context, &host), boxes_(std::move(boxes)) {}

  LRESULT OnDocumentComplete(UINT uid) override {
    htmlayout::dom::element container = GetElementW(u"s_boxes_ctnr");
    if (container.is_valid()) {
      // The boxes have to be in place before the base method runs, because that is where
      // OpenFirstResults() searches for them.
      container.set_html(boxes_);
    }
    for (htmlayout::dom::element listener : GetRootElement().find_all(u"#dlg_content, .fix_now")) {
      // Attached after set_html(), which creates the ".fix_now" elements, and before the base
      // method, which may post the click. Each handler keeps the address of `heard`, so this
      // object must outlive the page's events.
      listener.attach_event_handler(RecordBehaviorEvent, &heard, HANDLE_BEHAVIOR_EVENT);
    }
    return ZmDlg_ExplorerScan::OnDocumentComplete(uid);
  }

  std::vector<std::u16string> heard;

 private:
  std::string boxes_;
};

// Runs the window on the real packed page. The constructor connects the engine and loads both
// resource modules, which a window needs before Open() creates its page.
class ExplorerScanPageTest : public apptest::Zm5_AppFixture {
 protected:
  ExplorerScanPageTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    for (const auto& [module, packed] :
         {std::pair{kCommonModule, ZM_COMMON_MODULE}, std::pair{kLanguageModule, ZM_LANGUAGE_MODULE}}) {
      fs::path host;
      // Turns the Windows path into the file that stands for it on the test machine. The packed
      // module is copied there first, since Load() below is given the Windows path.
      EXPECT_EQ(machine::MapWindowsPath(module, host), 0u);
      fs::create_directories(host.parent_path());
      fs::copy_file(packed, host, fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
    EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
  }
  ~ExplorerScanPageTest() override {
    // Destroys the window while the derived object is still whole; its overrides and `heard` are
    // then still there for the last messages.
    if (window_ != nullptr && window_->GetSafeHwnd() != nullptr) {
      window_->DestroyWindow();
    }
    window_.reset();
    win32::ClearRecorders();
    // The modules and the application go only after the window, which draws from the first and
    // holds references into the second.
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    app_.reset();
    // Drops messages still queued, so they cannot reach the next test's windows.
    win32::testing::DiscardPending();
  }

  PagedExplorerScan& Open(std::string boxes) {
    window_ = std::make_unique<PagedExplorerScan>(std::move(boxes), *app_, host_);
    window_->ShowForNewScan();
    // Handles what the opening posted, such as the click from OpenFirstResults(), so a test sees
    // the outcome as soon as Open() returns.
    win32::testing::DispatchPending();
    return *window_;
  }

  // Takes the tracker and icons from the application, which the base fixture has already made.
  // Declared before `window_`, so it outlives the window that points to it.
  AppScanWindowHost host_{app_->ScanTracker(), app_->Icons()};
  std::unique_ptr<PagedExplorerScan> window_;
};

// A value of the auto-open setting and the clicks it must lead to.
struct AutoOpenCase {
  int32_t autoOpen;
  std::vector<std::u16string> clicked;
};

class ExplorerScanAutoOpenTest : public ExplorerScanPageTest, public ::testing::WithParamInterface<AutoOpenCase> {};

TEST_P(ExplorerScanAutoOpenTest, TheFirstBoxWithSomethingFoundOrFailedOpensItsResultsAndTheScanIsFollowed) {
  // The task is made known and started before the window opens, because the tracker looks for a
  // running scan while the document completes.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks", kRunningTask), 0u);
  ASSERT_EQ(apptest::Context(*app_).Core()->StartTask(kRunningTask, 0), 0u);
  const int32_t autoOpen = GetParam().autoOpen;
  // Saved before Open() as well, since the setting is read when the document completes.
  ASSERT_EQ(apptest::Services(*app_).SaveUiValue(kAutoOpen, &autoOpen, sizeof(autoOpen)), 0);
  // The clean box comes first but does not match. The failed one is the first that does, so it
  // wins over the box with a detection behind it.
  PagedExplorerScan& window = Open(
      "<caption results=not_found><button class=fix_now id=fix_clean>r</button></caption>"
      "<caption results=error><button class=fix_now id=fix_failed>r</button></caption>"
      "<caption results=vir_found><button class=fix_now id=fix_found>r</button></caption>");
  std::vector<std::u16string> clicked;
  for (const std::u16string& event : window.heard) {
    // The content element records into the same list, so only the buttons' events are compared.
    if (event.starts_with(u"fix_")) {
      clicked.push_back(event);
    }
  }
  EXPECT_EQ(clicked, GetParam().clicked);
  EXPECT_EQ(app_->ScanTracker().TrackedTask(), kRunningTask) << "the window looks for the running scan";
}

// With 0 nothing is clicked. With 1 only the failed box's button hears a click, recorded as code 0
// with reason 0, and neither neighbour hears one.
INSTANTIATE_TEST_SUITE_P(Setting, ExplorerScanAutoOpenTest,
                         ::testing::Values(AutoOpenCase{0, {}}, AutoOpenCase{1, {u"fix_failed:0:0"}}));

TEST_F(ExplorerScanPageTest, ChangedTasksRefreshTheContentOnly) {
  PagedExplorerScan& window = Open("<caption status=running taskID='{A}'>a</caption>");
  // Forgets what the opening itself caused, so only the two notifications below count.
  window.heard.clear();
  window.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_TRUE(window.heard.empty()) << "other groups do not reach the page";
  window.SendNotification(AppEvent::kTasksChanged, 0);
  // The parts are the element's id and then the two arguments of send_event(): the group
  // notification as 514 and the changed tasks as 1. Comparing the whole list also proves the
  // content heard it exactly once.
  EXPECT_EQ(window.heard, std::vector<std::u16string>{u"dlg_content:514:1"});
}

TEST_F(ExplorerScanPageTest, TheWindowIsPicturedAndClosingWithYesStopsItsScansInTheEngine) {
  PagedExplorerScan& window = Open(
      "<caption status=running taskID='{A}'>Scanning C:\\Users</caption>"
      "<caption status=paused taskID='{B}'>Scanning D:\\</caption>");
  ASSERT_TRUE(::IsWindowVisible(window.GetSafeHwnd()));
  const fs::path pictures = fs::path(ZM_TEST_PICTURES) / "explorer_scan";
  // Old pictures are removed first, so the folder holds only those of this run.
  fs::remove_all(pictures);
  EXPECT_FALSE(window::ScreenshotAll(pictures.string()).empty());

  // Without the common module the question comes as the framework's box, whose answer the test gives.
  htmlui::ResourceModules().common.Free();
  win32::ClearRecorders();
  win32::SetMessageBoxAnswer(IDNO);
  // Takes the whole path of a user closing the window: OnCancel(), OnOK(), then
  // ConfirmStopScans().
  window.OnCancel();
  EXPECT_NE(window.GetSafeHwnd(), nullptr) << "No keeps the window";
  EXPECT_EQ(Journal().find("StopTask("), std::string::npos);
  win32::SetMessageBoxAnswer(IDYES);
  window.OnCancel();
  // DestroyWindow() works synchronously, so the handle is gone without dispatching messages first.
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
  const std::string journal = Journal();
  // The running and the paused box are both stopped, each under its own task id.
  EXPECT_NE(journal.find("StopTask({A}, 0)"), std::string::npos) << journal;
  EXPECT_NE(journal.find("StopTask({B}, 0)"), std::string::npos) << journal;
}

}  // namespace
