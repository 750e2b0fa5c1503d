// The browser clean-up's background check in the running application over the simulated engine: with the clean-up
// component installed and the last check 13 hours ago, a Firefox start that WMI reports brings the silent check to
// the engine and the nag screen's request to the tray window.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppNotifications.h"
#include "app/object/NamedStep.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "browsercleanup/RegistryKey.h"
#include "browsercleanup/ScanBrowsers.h"
#include "com/Wbem.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "enginesim/testing/BrowserProfiles.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "registry/Registry.h"

namespace {

constexpr char16_t kDataFolder[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro";

struct PageRequest {
  std::u16string page;
  int32_t element;
  std::u16string suffix;
};

// The application's own step of the start or the exit of that name.
void RunStep(std::span<const Zm5_App::Step> steps, std::string_view name, Zm5_App& app) {
  for (const Zm5_App::Step& step : steps) {
    if (step.name == name) {
      step.Run(app);
      return;
    }
  }
  ADD_FAILURE() << "no step " << name;
}

std::vector<PageRequest>& PageRequests() {
  static std::vector<PageRequest> requests;
  return requests;
}

WNDPROC& TrayProcedure() {
  static WNDPROC procedure = nullptr;
  return procedure;
}

// Keeps the popup requests from the popup manager, so nothing shows, and wakes the test's pump.
LRESULT KeepPageRequests(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_ZM_SHOW_POPUP) {
    return CallWindowProcW(TrayProcedure(), window, message, wParam, lParam);
  }
  const auto* request = reinterpret_cast<const ZmRemoteContentDialogParams*>(lParam);
  PageRequests().push_back({request->url.Str(), request->elementId, request->urlSuffix.Str()});
  PostMessageW(window, WM_NULL, 0, 0);
  return 0;
}

class BrowserCleanupBackgroundTest : public shieldstest::ShieldsTest {
 protected:
  BrowserCleanupBackgroundTest() {
    PageRequests().clear();
    TrayProcedure() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Tray(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeepPageRequests)));
    app_->Notifications().SetTrayReady();
    InstallBrowsers();
    InstallComponent(u"zis_cmp_bpc");
    const auto thirteenHoursAgo = static_cast<DWORD>(_time64(nullptr) - 13 * 3600);
    browsercleanup::RegistryKey::Create(u"Software\\ZEMRO Software\\Zemro", KEY_ALL_ACCESS)
        .WriteDword(u"page_browsercleanup", thirteenHoursAgo);
  }

  // The fixture's Chrome and Firefox profiles, and the seeded table of the engine's clean-up service that rates
  // their coupon add-ons bad.
  static void InstallBrowsers() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              0);
    const std::u16string folder = kDataFolder;
    EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              0);
    RegCloseKey(key);
    enginesim::testing::BrowserProfiles::Build();
    std::filesystem::path data;
    ASSERT_EQ(machine::MapWindowsPath(kDataFolder, data), 0u);
    std::filesystem::create_directories(data / "enginesim");
    std::filesystem::create_directories(data / "log");
    std::filesystem::copy_file(std::filesystem::path(ZM_PREFIX_SEED) /
                                   "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/browsercleanup.json",
                               data / "enginesim" / "browsercleanup.json",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Lets the time the worker waits for pass once it waits.
  void PassWhenWaited(uint64_t ms) {
    clock_.WaitForWaiterUntil(clock_.TickCount() + ms);
    clock_.Advance(ms);
  }
  // Serves the tray window until a page request came.
  static void PumpUntilPageRequested() {
    MSG message;
    while (PageRequests().empty() && GetMessageW(&message, nullptr, 0, 0) > 0) {
      DispatchMessageW(&message);
    }
  }
};

TEST_F(BrowserCleanupBackgroundTest, AFirefoxStartChecksSilentlyAndAsksTheTrayForTheNagScreen) {
  RunStep(Zm5_App::StartUpSteps(), "StartBrowserCleanup", *app_);
  com::WaitForProcessCreationSubscriptions(1);
  ClearJournal();
  com::RaiseProcessCreation(u"firefox.exe");
  PassWhenWaited(5000);
  PassWhenWaited(1500);
  PumpUntilPageRequested();
  EXPECT_TRUE(Journaled("SendJsonRequest(GetExtensions, bcuclient=2) -> 0")) << Journal();
  ASSERT_EQ(PageRequests().size(), 1u);
  EXPECT_EQ(PageRequests()[0].page, u"IDR_HTM_DIALOG_NAG_SCREEN_BCL");
  EXPECT_EQ(PageRequests()[0].element, 180);
  const std::string suffix = crt::Utf16ToUtf8(PageRequests()[0].suffix);
  EXPECT_EQ(suffix.rfind("&p_bclret=16902&p_bcldata=%7B%22defaultbrowser%22:%22chrome%22", 0), 0u) << suffix;
}

// The process keeps one scanner for every application it makes: an application that goes takes its engine along,
// so the next one's clean-up work must not reach it through the scanner.
TEST_F(BrowserCleanupBackgroundTest, AnApplicationThatGoesLeavesTheScannerWithoutItsEngine) {
  RunStep(Zm5_App::StartUpSteps(), "StartBrowserCleanup", *app_);
  com::WaitForProcessCreationSubscriptions(1);
  com::RaiseProcessCreation(u"firefox.exe");
  PassWhenWaited(5000);
  PassWhenWaited(1500);
  PumpUntilPageRequested();
  ASSERT_NE(bcu::GetScanBrowsers()->Engine(), nullptr) << "the check used the application's engine";
  app_.reset();
  EXPECT_EQ(bcu::GetScanBrowsers()->Engine(), nullptr);
}

}  // namespace
