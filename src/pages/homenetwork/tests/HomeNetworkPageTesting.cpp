#include "HomeNetworkPageTesting.h"

#include <fstream>
#include <memory>

#include "engine/DataLibraryExports.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace homenetwork::testing {
namespace {

constexpr uint64_t kStepMilliseconds = 50;

HWND MakeOwnerWindow() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"home network page test owner";
    return RegisterClassExW(&windowClass);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

HomeNetworkPageTest::HomeNetworkPageTest() {
  app_.core = &engine_.Core();
  const std::u16string installed =
      std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName;
  if (logLibrary_.Load(installed) == 0) {
    logLibrary_.GetLog(&app_.log);
  }
  auto behavior = std::make_unique<ZmBehav_HomeNetworkSecurity>();
  page_ = behavior.get();
  app_.LinkGlobalBehavior(std::move(behavior));
  owner_ = MakeOwnerWindow();
}

HomeNetworkPageTest::~HomeNetworkPageTest() {
  DestroyWindow(owner_);
  win32::testing::DiscardPending();
}

void HomeNetworkPageTest::Show(const std::string& body) {
  window_.SetHtmlText("<html><body>" + body + "</body></html>");
  window_.AttachHtml(u"", nullptr, true, owner_);
}

htmlayout::dom::element HomeNetworkPageTest::Find(const char* selector) const {
  return htmlayout::dom::element(window_.GetRootElement()).find_first(selector);
}

std::u16string HomeNetworkPageTest::Attribute(const char* selector, const char* name) const {
  const htmlayout::dom::element found = Find(selector);
  const char16_t* value = found.is_valid() ? found.get_attribute(name) : nullptr;
  return value != nullptr ? std::u16string(value) : u"<absent>";
}

std::u16string HomeNetworkPageTest::Text(const char* selector) const {
  const htmlayout::dom::element found = Find(selector);
  return found.is_valid() ? found.text() : u"<absent>";
}

void HomeNetworkPageTest::SetResults(std::string_view bytes) const {
  const std::filesystem::path store = prefix_.Root() / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim";
  std::filesystem::create_directories(store);
  std::ofstream(store / "home_network_results.json", std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void HomeNetworkPageTest::SetSession(const std::u16string& session) const {
  ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://enginesim/State/HomeNetworkSession", session.c_str()), 0u);
}

void HomeNetworkPageTest::SetEngineState(const std::u16string& key, int32_t value) const {
  ASSERT_EQ(engine_.Core().SetPropertyInt((u"zemrocfg://enginesim/State/" + key).c_str(), value), 0u);
}

size_t HomeNetworkPageTest::CallCount(const std::string& call) const {
  const std::string journal = engine_.Journal();
  size_t count = 0;
  for (size_t at = journal.find(call + "("); at != std::string::npos; at = journal.find(call + "(", at + 1)) {
    if (at == 0 || journal[at - 1] == '\n') {
      ++count;
    }
  }
  return count;
}

void HomeNetworkPageTest::Advance(uint64_t milliseconds) {
  clock_.Advance(milliseconds);
  win32::testing::DispatchPending();
}

size_t HomeNetworkPageTest::ReadsDuring(uint64_t milliseconds) {
  ClearJournal();
  // In steps finer than either period, so each period that ends is seen on its own.
  for (uint64_t passed = 0; passed < milliseconds; passed += kStepMilliseconds) {
    Advance(kStepMilliseconds);
  }
  return CallCount("FindFirstTaskSessionEx");
}

bool HomeNetworkPageTest::Press(const char16_t* command, const char* target) {
  return page_->OnCommand(command, Find("#hns"), Find(target));
}

}  // namespace homenetwork::testing
