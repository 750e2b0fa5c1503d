#include "HomePageTesting.h"

#include "engine/DataLibraryExports.h"
#include "hlengine/ElementApi.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace home::testing {
namespace {

HWND MakeOwnerWindow() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"home page test owner";
    return RegisterClassExW(&windowClass);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

HomePageTest::HomePageTest() {
  const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
  const std::filesystem::path program = prefix_.ProgramFolder();
  std::filesystem::create_directories(program / "1033");
  std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
  htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
  app_.core = &engine_.Core();
  app_.engineCore = &engine_.Core();
  const std::u16string installed =
      std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName;
  if (firewallLibrary_.Load(installed) == 0) {
    firewallLibrary_.GetFirewall(&app_.firewall);
  }
  owner_ = MakeOwnerWindow();
}

HomePageTest::~HomePageTest() {
  DestroyWindow(owner_);
  win32::testing::DiscardPending();
  htmlui::ResourceModules().language.Free();
}

void HomePageTest::Show(const std::string& body) {
  window_.SetHtmlText("<html><body>" + body + "</body></html>");
  window_.AttachHtml(u"", nullptr, true, owner_);
}

htmlayout::dom::element HomePageTest::Find(const char* selector) const {
  return htmlayout::dom::element(window_.GetRootElement()).find_first(selector);
}

std::u16string HomePageTest::Attribute(const char* selector, const char* name) const {
  const htmlayout::dom::element found = Find(selector);
  const char16_t* value = found.is_valid() ? found.get_attribute(name) : nullptr;
  return value != nullptr ? std::u16string(value) : u"<absent>";
}

std::vector<std::u16string> HomePageTest::ChildIds(const char* selector) const {
  std::vector<std::u16string> ids;
  const htmlayout::dom::element parent = Find(selector);
  for (UINT index = 0; parent.is_valid() && index < parent.children_count(); ++index) {
    const char16_t* id = parent.child(index).get_attribute("id");
    ids.emplace_back(id != nullptr ? id : u"");
  }
  return ids;
}

void HomePageTest::SetEngineState(const std::u16string& key, int32_t value) const {
  ASSERT_EQ(engine_.Core().SetPropertyInt((u"zemrocfg://enginesim/State/" + key).c_str(), value), 0u) << "state";
}

void HomePageTest::InstallComponent(const std::u16string& component) const {
  ASSERT_EQ(engine_.Core().SetPropertyInt((u"zemrocfg://enginesim/Components/" + component).c_str(), 0), 0u);
}

void HomePageTest::SetProperty(const std::u16string& url, int32_t value) const {
  ASSERT_EQ(engine_.Core().SetPropertyInt(url.c_str(), value), 0u) << "property";
}

size_t HomePageTest::CallCount(const std::string& call) const {
  const std::string journal = engine_.Journal();
  size_t count = 0;
  for (size_t at = journal.find(call + "("); at != std::string::npos; at = journal.find(call + "(", at + 1)) {
    if (at == 0 || journal[at - 1] == '\n') {
      ++count;
    }
  }
  return count;
}

}  // namespace home::testing
