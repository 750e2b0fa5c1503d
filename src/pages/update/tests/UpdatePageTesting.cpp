#include "UpdatePageTesting.h"

#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace update::testing {
namespace {

HWND MakeOwnerWindow() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"update page test owner";
    return RegisterClassExW(&windowClass);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

const std::u16string kInstalledLibrary =
    std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName;

}  // namespace

UpdatePageTest::UpdatePageTest() {
  const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
  const std::filesystem::path program = prefix_.ProgramFolder();
  std::filesystem::create_directories(program / "1033");
  std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
  htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
  app_.core = &engine_.Core();
  app_.engineCore = &engine_.Core();
  app_.optionalHandlerText = u"<div id='reboot_box'>Restart to finish</div>";
  if (logLibrary_.Load(kInstalledLibrary) == 0) {
    logLibrary_.GetLog(&app_.log);
  }
  control_ = LoadLibraryW(kInstalledLibrary.c_str());
  owner_ = MakeOwnerWindow();
  win32::ClearRecorders();
}

UpdatePageTest::~UpdatePageTest() {
  DestroyWindow(owner_);
  win32::testing::DiscardPending();
  if (control_ != nullptr) {
    FreeLibrary(control_);
  }
  htmlui::ResourceModules().language.Free();
}

void UpdatePageTest::Show(const std::string& body) {
  window_.SetHtmlText("<html><body>" + body + "</body></html>");
  window_.AttachHtml(u"", nullptr, true, owner_);
}

htmlayout::dom::element UpdatePageTest::Find(const char* selector) const {
  return htmlayout::dom::element(window_.GetRootElement()).find_first(selector);
}

std::u16string UpdatePageTest::Attribute(const char* selector, const char* name) const {
  const htmlayout::dom::element found = Find(selector);
  const char16_t* value = found.is_valid() ? found.get_attribute(name) : nullptr;
  return value != nullptr ? std::u16string(value) : u"<absent>";
}

std::u16string UpdatePageTest::Text(const char* selector) const {
  const htmlayout::dom::element found = Find(selector);
  return found.is_valid() ? found.text() : u"<absent>";
}

void UpdatePageTest::SetEngineState(const std::u16string& key, int32_t value) const {
  ASSERT_EQ(engine_.Core().SetPropertyInt((u"zemrocfg://enginesim/State/" + key).c_str(), value), 0u) << "state";
}

void UpdatePageTest::SetEngineText(const std::u16string& key, const std::u16string& value) const {
  ASSERT_EQ(engine_.Core().SetPropertyString((u"zemrocfg://enginesim/State/" + key).c_str(), value.c_str()), 0u)
      << "state";
}

void UpdatePageTest::SetSession(int32_t kind, const std::u16string& session) const {
  SetEngineText(kind == 1 ? u"DefinitionsUpdateSession" : u"ProgramUpdateSession", session);
}

void UpdatePageTest::InjectFailure(const char* operation, DWORD status) const {
  reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control_, enginesim::kInjectFailureExport))(
      operation, status);
}

size_t UpdatePageTest::CallCount(const std::string& call) const {
  const std::string journal = engine_.Journal();
  size_t count = 0;
  for (size_t at = journal.find(call + "("); at != std::string::npos; at = journal.find(call + "(", at + 1)) {
    if (at == 0 || journal[at - 1] == '\n') {
      ++count;
    }
  }
  return count;
}

}  // namespace update::testing
