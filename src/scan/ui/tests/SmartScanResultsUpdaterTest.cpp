// The software-updates result page, the program's own, over the simulated engine service: a run whose updates
// stage discovered two outdated products lists them with names and icons (the picture stays in the build folder),
// follows their statuses, and updates them all on the worker.

#include "scan/ui/SmartScanResultsUpdater.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatorProcess.h"
#include "app/base/testing/ContextApp.h"
#include "machine/WindowsPath.h"
#include "mfc/CWnd.h"
#include "pages/testing/PageTest.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "scan/smartscan/stages/ScanForUpdates.h"
#include "scan/smartscan/stages/SmartScanHost.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
#include "tools/patchmgmt/testing/QuietPatchMgmtHost.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;

// Drives the updates result page against a simulated update service, with the software updater's
// behaviour and the scan stage both working on that service. Products are declared first, then a
// run discovers them, then the page opens and lists what the stage found. Later status changes
// reach the rows through a channel notification or the page's timer. Work meant for the worker is
// collected in a list, and the test runs it by hand, so it can check what was queued before
// anything is sent.
constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";
// In milliseconds. The test moves its manual clock by exactly this much to make the page's refresh
// timer due once.
constexpr uint64_t kStatusTimerPeriod = 1000;

using patchmgmttest::QuietPatchMgmtHost;

// The application as the page sees it: the software updater's page behaviour is the one the test made.
class UpdaterApp final : public apptest::ContextApp {
 public:
  // Only the updater's name is answered here; other names go on to the base, which is how the
  // result page's own linked behaviour is still found.
  htmlui::GlobalBehavior* FindBehavior(const char* name, HELEMENT element) override {
    return std::string_view(name) == "ZmBehav_PagePatchMgmt" ? updater : ContextApp::FindBehavior(name, element);
  }

  // Not owned. It stays null until the fixture's constructor points it at its own updater.
  patchmgmt::ZmBehav_PagePatchMgmt* updater = nullptr;
};

class SmartScanResultsUpdaterTest : public pagetest::PageTest<UpdaterApp> {
 protected:
  SmartScanResultsUpdaterTest() {
    // The page's own discovery at its connection ends before the stage's begins.
    updater_.Connect(false);
    // Waits for the connection's discovery to be pending and then ends it, so that the same wait
    // in DiscoverRun can only be met by the stage's discovery.
    EXPECT_EQ(service_.command("wait-pending DiscoverProducts 1"), "ok");
    EXPECT_EQ(service_.command("discovery-end 0"), "ok");
    app_.updater = &updater_;
    auto behavior = std::make_unique<SmartScanResultsUpdater>(host_);
    // The raw pointer is taken before the move, since ownership then goes to the application.
    page_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    fs::path module;
    EXPECT_EQ(machine::MapWindowsPath(kCommonModule, module), 0u);
    fs::create_directories(module.parent_path());
    fs::copy_file(ZM_COMMON_MODULE, module, fs::copy_options::overwrite_existing);
    EXPECT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
  }
  ~SmartScanResultsUpdaterTest() override {
    // The current run is kept outside the fixture and shares the stage, which was built over
    // host_. Dropping it here happens while host_ still exists.
    ReplaceCurrentSmartScan(nullptr);
    htmlui::ResourceModules().common.Free();
  }
  // "viewer" is declared without an icon path and every other id with one, so "editor" gets
  // C:\icons\editor.ico and a test can see both the file icon and the default one.
  void Product(const std::string& id, const std::string& status, const std::string& name) {
    ASSERT_EQ(service_.command("product " + id + " STATUS=" + status + " IGNORE=false HIDDEN=false ICON.PATH=" +
                               (id == "viewer" ? "" : "C:\\icons\\" + id + ".ico") + " NAME=" + name),
              "ok");
  }
  // A current run whose updates stage has discovered what the service offers.
  void DiscoverRun() {
    auto run = std::make_unique<SmartScanSharedState>();
    run->AddComponent(6, stage_);
    ReplaceCurrentSmartScan(std::move(run));
    ASSERT_EQ(stage_->Init(), 0);
    ASSERT_EQ(stage_->Start(), 0);
    ASSERT_EQ(service_.command("wait-pending DiscoverProducts 1"), "ok");
    ASSERT_EQ(service_.command("discovery-end 0"), "ok");
    // Polls the stage until it reports state 5, so the page is opened only over a finished
    // discovery. GetStatus runs after each yield, and the first check sees the initial value of
    // status.
    for (SmartScanStatus status; status.state != 5; stage_->GetStatus(status)) {
      std::this_thread::yield();
    }
  }
  void OpenPage() { ASSERT_EQ(window_.AttachHtml(u"res:smart_scan_result_updates", nullptr, true, owner_), 0u); }
  // Each listed row as "<program_id>:<name>:<icon>:<status>".
  std::vector<std::u16string> Rows() const {
    std::vector<std::u16string> rows;
    for (const htmlayout::dom::element& row : Find("#updates").find_all(".issues > .row")) {
      // Rows without a program id stand for no product and are left out of the comparison.
      if (row.get_attribute("program_id") == nullptr) {
        continue;
      }
      const htmlayout::dom::element icon = row.find_first(".shell_icon");
      const char16_t* file = icon.get_attribute("filename");
      // An icon file name wins over the "default" mark; "none" shows up only when the element has
      // neither attribute.
      rows.push_back(std::u16string(row.get_attribute("program_id")) + u":" + row.find_first(".name").text() + u":" +
                     (file != nullptr                            ? file
                      : icon.get_attribute("default") != nullptr ? u"default"
                                                                 : u"none") +
                     u":" + pagetest::AttributeOf(row, "status"));
    }
    return rows;
  }
  // Changes the status through the updater's client only. The page is told separately, by the
  // notification each test sends afterwards.
  void SetStatus(const std::string& id, const std::string& status) {
    ASSERT_EQ(updater_.GetRpuClient() != nullptr, true);
    updater_.GetRpuClient()->updateProductProperty(id.c_str(), "STATUS", status.c_str());
  }

  zsp::rpc::testing::SimulatorProcess service_{prefix_.Root().string()};
  QuietPatchMgmtHost updaterHost_;
  // Members are built in the order they are declared: the service runs before the updater connects
  // to it, and each host exists before the object constructed over it.
  patchmgmt::ZmBehav_PagePatchMgmt updater_{updaterHost_};
  CWnd trayWindow_;
  std::vector<Task> tasks_;
  SmartScanHost host_{app_, app_, trayWindow_, [this](Task task) { tasks_.push_back(std::move(task)); }};
  std::shared_ptr<ScanForUpdates> stage_ = std::make_shared<ScanForUpdates>(host_);
  SmartScanResultsUpdater* page_ = nullptr;
};

// Only the statuses READYTOINSTALL and WAITFORAUTOINSTALL put a product on the page when it opens,
// so "player" with UPDATEAVALIABLE is missing from the expected rows.
TEST_F(SmartScanResultsUpdaterTest, TwoOutdatedProductsAreListedPicturedAndUpdatedOnTheWorker) {
  Product("editor", "READYTOINSTALL", "Editor");
  Product("viewer", "WAITFORAUTOINSTALL", "Viewer");
  Product("player", "UPDATEAVALIABLE", "Player");
  DiscoverRun();
  OpenPage();
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"editor:Editor:C:\\icons\\editor.ico:TO_UPDATE",
                                                 u"viewer:Viewer:default:TO_UPDATE"}));
  const fs::path pictures = fs::path(ZM_TEST_PICTURES) / "smart_scan_result_updates";
  fs::remove_all(pictures);
  // As the main window's contents area shows it.
  MoveWindow(owner_, 0, 0, 640, 400, TRUE);
  MoveWindow(window_.GetHwnd(), 0, 0, 640, 400, TRUE);
  ShowWindow(owner_, SW_SHOW);
  EXPECT_FALSE(window::ScreenshotAll(pictures.string()).empty());

  ASSERT_TRUE(page_->OnCommand(u"update_all", Find("#updates"), Find("#update_all")));
  // The command has only queued one task so far; calling it on the next line plays the worker's
  // part.
  ASSERT_EQ(tasks_.size(), 1u);
  tasks_[0]();
  EXPECT_EQ(service_.command("wait-journal SendProductMessage(, Install) -> 0"), "ok");
  // The page's one-second timer reads the statuses again.
  clock_.Advance(kStatusTimerPeriod);
  win32::testing::DispatchPending();
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"editor:Editor:C:\\icons\\editor.ico:IN_PROGRESS",
                                                 u"viewer:Viewer:default:IN_PROGRESS"}));
  EXPECT_EQ(stage_->GetResolveState(), 3);
  EXPECT_EQ(pagetest::AttributeOf(Find("#updates"), "update_done"), u"<absent>");
}

TEST_F(SmartScanResultsUpdaterTest, RowsFollowTheStatusesAndNothingLeftToUpdateMarksThePageDone) {
  Product("editor", "READYTOINSTALL", "Editor");
  Product("viewer", "FAILED", "Viewer");
  DiscoverRun();
  OpenPage();
  // The status that kept "player" off the list in the first test does not remove a row already
  // listed: "editor" stays, as TO_UPDATE.
  SetStatus("editor", "UPDATEAVALIABLE");
  page_->OnChannelNotify(Find("#updates"), AppEvent::kProductsRebuilt);
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"editor:Editor:C:\\icons\\editor.ico:TO_UPDATE",
                                                 u"viewer:Viewer:default:FAILED"}));
  EXPECT_EQ(pagetest::AttributeOf(Find("#updates"), "update_done"), u"<absent>");
  SetStatus("editor", "UPTODATE");
  // With "editor" up to date, only the failed "viewer" is left. It does not count as waiting for
  // an update, so update_done appears and the stage's resolve state becomes 1.
  page_->OnChannelNotify(Find("#updates"), AppEvent::kProductStatesChanged);
  EXPECT_EQ(pagetest::AttributeOf(Find("#updates"), "update_done"), u"") << "a failed one is not counted";
  EXPECT_EQ(stage_->GetResolveState(), 1);
}

}  // namespace
