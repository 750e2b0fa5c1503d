/*
 * Sets up what the statistics tests share: folders for the temporary and statistics files, a
 * connected engine, and an owner window that passes application messages on to the page. The
 * helpers then change the engine's state in three ways: through its control export, its statistics
 * file and its configuration store.
 */
#include "StatisticsTesting.h"

#include <fstream>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "enginesim/DataLibraryControl.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "suite/log/StatisticsFile.h"
#include "win32/Window.h"

namespace statistics::testing {
namespace {

// The page window the owner hands the application's group messages to, as the main window does.
ZmHtm_Base* g_pageWindow = nullptr;

// A window procedure is a plain function, so it finds the page through the global. The event
// travels in wParam and its argument in lParam.
LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP && g_pageWindow != nullptr) {
    g_pageWindow->SendNotification(static_cast<AppEvent>(wParam), lParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

template <typename Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(module, name));
}

}  // namespace

// The folders are made here because std::ofstream creates a file but not its folder. The page is
// published last, so OwnerProc cannot reach it during the setup.
StatisticsTest::StatisticsTest() : PageTest(&OwnerProc) {
  UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
  std::filesystem::create_directories(Host(u"C:\\Users\\user\\AppData\\Local\\Temp\\"));
  std::filesystem::create_directories(Host(kdw::log::kStatisticsFilePath).parent_path());
  app_.engineCore = &engine_.Core();
  ConnectEngine(pagetest::kLog | pagetest::kFirewall);
  OpenEngineControl();
  app_.mainWindow = owner_;
  g_pageWindow = &window_;
}

// Runs before the base class destroys the page window, so a late message finds null instead of a
// dead page.
StatisticsTest::~StatisticsTest() { g_pageWindow = nullptr; }

void StatisticsTest::AddSample(const std::string& line) const {
  // A failed ASSERT leaves just this helper; the calling test goes on.
  ASSERT_EQ(
      Export<enginesim::AddStatisticsSampleFunction>(control_, enginesim::kAddStatisticsSampleExport)(line.c_str()), 0u)
      << line;
}

void StatisticsTest::WriteSamples(const std::string& lines) const {
  // The unnamed stream closes at the end of the statement, so the lines are in the file when the
  // call returns.
  std::ofstream(Host(kdw::log::kStatisticsFilePath), std::ios::binary | std::ios::trunc) << lines;
}

void StatisticsTest::SetProviderState(const std::string& provider, int state) const {
  SetStoreEntry("enginesim/Providers", provider, crt::Utf8ToUtf16(std::to_string(state)));
}

void StatisticsTest::SetStoreEntry(const std::string& section, const std::string& key,
                                   const std::u16string& value) const {
  const std::u16string url = crt::Utf8ToUtf16("zemrocfg://" + section + "/" + key);
  ASSERT_EQ(engine_.Core().SetPropertyString(url.c_str(), value.c_str()), 0u) << section << "/" << key;
}

void StatisticsTest::SetFirewallEnabled(bool enabled) const {
  SetStoreEntry("enginesim/State", "FirewallEnabled", enabled ? u"1" : u"0");
}

std::filesystem::path StatisticsTest::Host(const std::u16string& windowsPath) {
  std::filesystem::path host;
  // EXPECT, because ASSERT returns without a value and cannot be used in a function that has a
  // result.
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), ERROR_SUCCESS);
  return host;
}

}  // namespace statistics::testing
