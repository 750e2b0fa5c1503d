// How the application reaches the software updater's page by name: the start-up's connection and the tray
// window's reconnect timer, on the manual clock, against the simulated engine service.

#include "tools/patchmgmt/PatchManagement.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "RecordingPatchMgmtHost.h"
#include "SimulatorProcess.h"
#include "crt/Clock.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace patchmgmt {
namespace {

// The tray window's side of the host: the reconnect timer on a window of the test's thread; the rest recorded.
// The recorder is a base of its own so that it is made before the host that is made of its objects.
struct Recorded {
  testing::RecordingPatchMgmtHost recorded_;
};

class TrayTimerHost final : private Recorded, public PatchMgmtActions, public PatchMgmtHost {
 public:
  explicit TrayTimerHost(HWND tray)
      : PatchMgmtHost{{recorded_.context, recorded_.services, recorded_.icons, *this}, *this}, tray_(tray) {}

  void StartReconnectTimer(UINT elapse) override { SetTimer(tray_, kReconnectTimerId, elapse, &ReconnectTimerProc); }
  bool HasUpdateRights() override { return false; }
  int ShowMessage(UINT stringId, UINT type) override { return recorded_.ShowMessage(stringId, type); }
  bool PoolHtml(const char16_t* id, std::string& html) override { return recorded_.PoolHtml(id, html); }
  bool IsAutoUpdateOn() override { return false; }
  bool ShouldShowChromeOffer() override { return false; }
  std::u16string LoadText(UINT) override { return {}; }
  bool IsPasswordProtected(UINT) override { return false; }
  bool AskSettingsPassword(UINT) override { return false; }
  void AddPopupTimerCallback(std::function<void()>) override {}
  std::shared_ptr<ZmToasterFactory> PopupWithChildFrameFactory() override { return nullptr; }
  bool IsPopupOpen(int32_t) override { return false; }
  void ShowToaster(ZmPopupMessageParams&) override {}
  void TrackEvent(int32_t, const std::u16string&, const std::u16string&, const std::u16string&) override {}

 private:
  HWND tray_;
};

class PatchManagementTest : public ::testing::Test {
 protected:
  ~PatchManagementTest() override { DestroyWindow(tray_); }

  static HWND CreateTray() {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"PatchManagementTestTray";
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, u"PatchManagementTestTray", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
  }

  void Service(const std::string& line) { ASSERT_EQ(service_.command(line), "ok") << line; }
  // Runs the timers now due on the tray window; answers how many ran.
  int RunDueTimers() {
    int ran = 0;
    for (MSG message{}; PeekMessageW(&message, tray_, WM_TIMER, WM_TIMER, PM_REMOVE); ++ran) {
      DispatchMessageW(&message);
    }
    return ran;
  }
  ZmBehav_PagePatchMgmt& AddPage() {
    auto page = std::make_unique<ZmBehav_PagePatchMgmt>(host_);
    ZmBehav_PagePatchMgmt& added = *page;
    app_.LinkGlobalBehavior(std::move(page));
    return added;
  }

  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  zsp::rpc::testing::SimulatorProcess service_{prefix_.Root().string()};
  HWND tray_ = CreateTray();
  TrayTimerHost host_{tray_};
  htmlui::testing::RecordingApp app_;
};

TEST_F(PatchManagementTest, WithoutThePageNothingConnects) {
  RescanPagePatchMgmt();
  Service("journal-count 0 SoftHealth_State");
}

TEST_F(PatchManagementTest, ALostConnectionIsMadeAgainByTheTrayTimerAHundredMillisecondsLater) {
  ZmBehav_PagePatchMgmt& page = AddPage();
  RescanPagePatchMgmt();
  ASSERT_TRUE(page.IsConnected());
  Service("journal-count 1 SoftHealth_State");

  page.OnServerStatus(ZmBehav_PagePatchMgmt::ServerStatus{ZmBehav_PagePatchMgmt::kConnectionLost});
  EXPECT_FALSE(page.IsConnected());
  clock_.Advance(99);
  EXPECT_EQ(RunDueTimers(), 0);
  clock_.Advance(1);
  EXPECT_EQ(RunDueTimers(), 1);
  EXPECT_TRUE(page.IsConnected());
  Service("journal-count 2 SoftHealth_State");
  clock_.Advance(5000);
  EXPECT_EQ(RunDueTimers(), 0) << "the timer ran once";
}

TEST_F(PatchManagementTest, AnUnreachableServiceIsTriedAgainEveryFiveSeconds) {
  ZmBehav_PagePatchMgmt& page = AddPage();
  service_.kill();
  RescanPagePatchMgmt();
  EXPECT_FALSE(page.IsConnected());
  for (int attempt = 0; attempt < 2; ++attempt) {
    clock_.Advance(4999);
    EXPECT_EQ(RunDueTimers(), 0);
    clock_.Advance(1);
    EXPECT_EQ(RunDueTimers(), 1);
    EXPECT_FALSE(page.IsConnected());
  }
}

}  // namespace
}  // namespace patchmgmt
