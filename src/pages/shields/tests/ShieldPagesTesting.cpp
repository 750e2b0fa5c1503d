/*
 * Test fixture that runs the shield pages against a simulated engine, with its own program folder,
 * registry key, windows and clock. The constructor builds the surroundings in order: files,
 * registry key, language module, data library, windows. A test then sets engine values through the
 * setters, loads markup with Show, lets time go by with Pass and reads the result with Find,
 * Attribute and Text. Message boxes and main window events are collected on the side and emptied
 * when they are taken.
 */
#include "ShieldPagesTesting.h"

#include <utility>

#include "crt/Utf.h"
#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"
#include "registry/Registry.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace shieldpages::testing {
namespace {

// Outside the fixture because the window procedure is a plain function without access to it. All
// tests in the process share it, so the constructor empties it.
std::vector<WPARAM> mainWindowEvents;

LRESULT RecordMainWindowEvents(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only wParam is kept, which carries the event code; other messages get the default treatment.
  if (message == WM_APP) {
    mainWindowEvents.push_back(wParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow(const char16_t* className, WNDPROC procedure) {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = className;
  // Every fixture registers the same names again and the result is not looked at; windows are
  // created by class name, so a name has to stay with one procedure.
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, className, u"", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

// Where the installation's keys say the program lies: the suite's base library finds the shields' names there.
void RegisterProgramFolder() {
  HKEY key = nullptr;
  // ASSERT_EQ needs a function returning void, which is why this is not written inside the
  // constructor. A failure leaves only this function.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string folder = u"C:\\Program Files\\ZEMRO Software\\Zemro";
  // The size is in bytes and includes the terminating zero: 37 characters give (37 + 1) * 2 = 76.
  // EXPECT_EQ lets the key be closed even after a failure.
  EXPECT_EQ(RegSetValueExW(key, u"ProgramFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace

// Returns true, so the command counts as handled and a test can check its text without a page
// being loaded.
bool RecordingWindow::HandleHtmlCommand(ZmHtm_Command& command) {
  commands.push_back(command.Text());
  return true;
}

// copy_file throws when a source is missing or a target already exists, so the program folder has
// to start without these three files.
ShieldPagesTest::ShieldPagesTest() {
  const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
  const std::filesystem::path program = prefix_.ProgramFolder();
  std::filesystem::create_directories(program / "1033");
  std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
  std::filesystem::copy_file(packed / "CommonRes.dll", program / "CommonRes.dll");
  std::filesystem::copy_file(packed / "kdhBaseLang.dll", program / "kdhBaseLang.dll");
  // Has to come before library_.Load, as the names are looked up through this key.
  RegisterProgramFolder();
  htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
  app_.core = &engine_.Core();
  app_.engineCore = &engine_.Core();
  const std::u16string installed =
      std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName;
  // Zero means loaded; otherwise the firewall and log pointers in app_ are left as they were.
  if (library_.Load(installed) == 0) {
    library_.GetFirewall(&app_.firewall);
    library_.GetLog(&app_.log);
  }
  owner_ = MakeWindow(u"shield pages test owner", &DefWindowProcW);
  app_.mainWindow = MakeWindow(u"shield pages test main window", &RecordMainWindowEvents);
  // Done last, so that a test starts without events or recorded calls from the setup or an earlier
  // test.
  mainWindowEvents.clear();
  win32::ClearRecorders();
}

// The windows go first, then the messages still waiting are thrown away, so that none reaches the
// next test.
ShieldPagesTest::~ShieldPagesTest() {
  DestroyWindow(app_.mainWindow);
  DestroyWindow(owner_);
  win32::testing::DiscardPending();
  htmlui::ResourceModules().language.Free();
  htmlui::ResourceModules().common.Free();
  win32::ClearRecorders();
}

// For tests that need it: the constructor copies this file but loads only the language module.
void ShieldPagesTest::LoadCommonModule() const { htmlui::ResourceModules().common.Load(u"CommonRes.dll"); }

void ShieldPagesTest::Show(const std::string& body) {
  window_.SetHtmlText("<html><body>" + body + "</body></html>");
  window_.AttachHtml(u"", nullptr, true, owner_);
}

htmlayout::dom::element ShieldPagesTest::Find(const char* selector) const {
  return htmlayout::dom::element(window_.GetRootElement()).find_first(selector);
}

// "<absent>" sets a missing element or attribute apart from an empty value, though not the two
// from each other.
std::u16string ShieldPagesTest::Attribute(const char* selector, const char* name) const {
  const htmlayout::dom::element found = Find(selector);
  const char16_t* value = found.is_valid() ? found.get_attribute(name) : nullptr;
  return value != nullptr ? std::u16string(value) : u"<absent>";
}

std::u16string ShieldPagesTest::Text(const char* selector) const {
  const htmlayout::dom::element found = Find(selector);
  return found.is_valid() ? found.text() : u"<absent>";
}

void ShieldPagesTest::SetShieldState(const std::u16string& name, int32_t state) const {
  SetProperty(u"zemrocfg://enginesim/Providers/" + name, state);
}

// Each field has its own key, the name and the field joined by a dot, as in "web.FirstCounter" for
// the name "web". A shown page samples on a timer, so a test sees the change only after Pass.
void ShieldPagesTest::SetActivity(const std::u16string& name, int32_t first, int32_t second,
                                  const std::u16string& lastScanned, const std::u16string& lastInfected) const {
  const std::u16string entry = u"zemrocfg://enginesim/ProviderActivity/" + name + u".";
  SetProperty(entry + u"FirstCounter", first);
  SetProperty(entry + u"SecondCounter", second);
  ASSERT_EQ(engine_.Core().SetPropertyString((entry + u"LastScanned").c_str(), lastScanned.c_str()), 0u);
  ASSERT_EQ(engine_.Core().SetPropertyString((entry + u"LastInfected").c_str(), lastInfected.c_str()), 0u);
}

void ShieldPagesTest::SetEngineState(const std::u16string& key, int32_t value) const {
  SetProperty(u"zemrocfg://enginesim/State/" + key, value);
}

void ShieldPagesTest::SetProperty(const std::u16string& url, int32_t value) const {
  // Zero is success. A failure leaves only this helper, so the calling test runs on unless it
  // checks for it.
  ASSERT_EQ(engine_.Core().SetPropertyInt(url.c_str(), value), 0u) << crt::Utf16ToUtf8(url);
}

void ShieldPagesTest::SetProviderString(const std::u16string& name, const std::u16string& url,
                                        const std::u16string& text) const {
  ASSERT_EQ(engine_.Core().SetProviderPropertyString(name.c_str(), url.c_str(), text.c_str()), 0u);
}

void ShieldPagesTest::SetStoreText(const std::u16string& section, const std::u16string& key,
                                   const std::u16string& text) const {
  ASSERT_EQ(engine_.Core().SetPropertyString((u"zemrocfg://enginesim/" + section + u"/" + key).c_str(), text.c_str()),
            0u);
}

void ShieldPagesTest::InjectFailure(const char* operation, uint32_t status) const {
  // GetModuleHandleW finds only a module that is already loaded, so the constructor's
  // library_.Load must have succeeded before this is called.
  const HMODULE control = GetModuleHandleW(engine::kDataLibraryFileName);
  reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control, enginesim::kInjectFailureExport))(
      operation, status);
}

// The texts are copied before the recorders are cleared, so each call returns just the boxes since
// the last one.
std::vector<std::u16string> ShieldPagesTest::TakeMessageBoxes() const {
  std::vector<std::u16string> texts;
  for (const win32::MessageBoxCall& box : win32::RecordedMessageBoxes()) {
    texts.push_back(box.text);
  }
  win32::ClearRecorders();
  return texts;
}

// Holds only what the window procedure has received; an event that was posted shows up after the
// messages are dispatched, as Pass does.
std::vector<WPARAM> ShieldPagesTest::TakeMainWindowEvents() { return std::exchange(mainWindowEvents, {}); }

// The clock moves first, so the messages are dispatched at the new time.
void ShieldPagesTest::Pass(DWORD ms) {
  clock_.Advance(ms);
  win32::testing::DispatchPending();
}

}  // namespace shieldpages::testing
