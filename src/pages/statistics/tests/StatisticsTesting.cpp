#include "StatisticsTesting.h"

#include <fstream>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "hlengine/ElementApi.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "suite/log/StatisticsFile.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace statistics::testing {
namespace {

const std::u16string kInstalledLibrary =
    std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName;

// The page window the owner hands the application's group messages to, as the main window does.
ZmHtm_Base* g_pageWindow = nullptr;

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP && g_pageWindow != nullptr) {
    g_pageWindow->SendNotification(static_cast<int>(wParam), lParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeOwnerWindow() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &OwnerProc;
    windowClass.lpszClassName = u"statistics test owner";
    return RegisterClassExW(&windowClass);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

template <typename Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(module, name));
}

}  // namespace

StatisticsTest::StatisticsTest() {
  const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
  const std::filesystem::path program = prefix_.ProgramFolder();
  std::filesystem::create_directories(program / "1033");
  std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
  std::filesystem::create_directories(Host(u"C:\\Users\\user\\AppData\\Local\\Temp\\"));
  std::filesystem::create_directories(Host(kdw::log::kStatisticsFilePath).parent_path());
  htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
  app_.core = &engine_.Core();
  app_.engineCore = &engine_.Core();
  if (library_.Load(kInstalledLibrary) == 0) {
    library_.GetLog(&app_.log);
    library_.GetFirewall(&app_.firewall);
  }
  control_ = LoadLibraryW(kInstalledLibrary.c_str());
  owner_ = MakeOwnerWindow();
  app_.mainWindow = owner_;
  g_pageWindow = &window_;
}

StatisticsTest::~StatisticsTest() {
  g_pageWindow = nullptr;
  DestroyWindow(owner_);
  win32::testing::DiscardPending();
  if (control_ != nullptr) {
    FreeLibrary(control_);
  }
  htmlui::ResourceModules().language.Free();
}

void StatisticsTest::Show(const std::string& body) {
  window_.SetHtmlText("<html><body>" + body + "</body></html>");
  window_.AttachHtml(u"", nullptr, true, owner_);
}

htmlayout::dom::element StatisticsTest::Find(const char* selector) const {
  return htmlayout::dom::element(window_.GetRootElement()).find_first(selector);
}

std::u16string StatisticsTest::Attribute(const char* selector, const char* name) const {
  const htmlayout::dom::element found = Find(selector);
  const char16_t* value = found.is_valid() ? found.get_attribute(name) : nullptr;
  return value != nullptr ? std::u16string(value) : u"<absent>";
}

std::u16string StatisticsTest::Text(const char* selector) const {
  const htmlayout::dom::element found = Find(selector);
  return found.is_valid() ? found.text() : u"<absent>";
}

void StatisticsTest::AddSample(const std::string& line) const {
  ASSERT_EQ(
      Export<enginesim::AddStatisticsSampleFunction>(control_, enginesim::kAddStatisticsSampleExport)(line.c_str()), 0u)
      << line;
}

void StatisticsTest::WriteSamples(const std::string& lines) const {
  std::ofstream(Host(kdw::log::kStatisticsFilePath), std::ios::binary | std::ios::trunc) << lines;
}

void StatisticsTest::InjectFailure(const char* operation, uint32_t status) const {
  Export<enginesim::InjectFailureFunction>(control_, enginesim::kInjectFailureExport)(operation, status);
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

size_t StatisticsTest::CallCount(const std::string& call) const {
  const std::string journal = engine_.Journal();
  size_t count = 0;
  for (size_t at = journal.find(call + "("); at != std::string::npos; at = journal.find(call + "(", at + 1)) {
    if (at == 0 || journal[at - 1] == '\n') {
      ++count;
    }
  }
  return count;
}

std::filesystem::path StatisticsTest::Host(const std::u16string& windowsPath) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), ERROR_SUCCESS);
  return host;
}

}  // namespace statistics::testing
