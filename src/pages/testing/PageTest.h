#pragma once

// What the page tests share: a page in an HTML window, owned by a window of its own, of an application that
// reaches the simulated engine in a fresh prefix, on the manual clock. Each page's fixture derives from it with its
// own application and what only its page needs.

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "engine/DataLibrary.h"
#include "hlengine/DomElement.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "modules/Modules.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace pagetest {

// The engine's library as the prefix installs it, which the log, the firewall and the control exports come from.
const std::u16string& InstalledEngineLibrary();
// A top-level window of a class of its own for each procedure.
HWND MakeOwnerWindow(WNDPROC procedure);
// Copies the English language module from the packed program folder and loads it.
void LoadEnglish(const std::filesystem::path& packedProgramFolder, const std::filesystem::path& programFolder);
htmlayout::dom::element FindIn(const ZmHtm_Base& window, const char* selector);
// The attribute's value, or "<absent>".
std::u16string AttributeOf(const htmlayout::dom::element& found, const char* name);
// The element's text, or "<absent>".
std::u16string TextOf(const htmlayout::dom::element& found);
// How many of the journal's lines are calls of `call`.
size_t CountCalls(const std::string& journal, const std::string& call);
void InjectEngineFailure(HMODULE control, const char* operation, DWORD status);

// The application's parts of the engine library beside the core.
enum EngineParts : unsigned { kLog = 1, kFirewall = 2 };

template <typename App>
class PageTest : public ::testing::Test {
 protected:
  // The owner's procedure sees what the page sends its owner.
  explicit PageTest(WNDPROC ownerProcedure = &DefWindowProcW) : owner_(MakeOwnerWindow(ownerProcedure)) {
    app_.core = &engine_.Core();
  }
  ~PageTest() override {
    DestroyWindow(owner_);
    win32::testing::DiscardPending();
    if (control_ != nullptr) {
      FreeLibrary(control_);
    }
    if (english_) {
      htmlui::ResourceModules().language.Free();
    }
  }

  // The texts of the language module, copied from the packed program folder; the fixture frees it.
  void UseEnglish(const std::filesystem::path& packedProgramFolder) {
    LoadEnglish(packedProgramFolder, prefix_.ProgramFolder());
    english_ = true;
  }
  // Hands the application the engine's parts; a library that does not load leaves them unset.
  void ConnectEngine(unsigned parts) {
    if (library_.Load(InstalledEngineLibrary()) != 0) {
      return;
    }
    if ((parts & kLog) != 0) {
      library_.GetLog(&app_.log);
    }
    if ((parts & kFirewall) != 0) {
      library_.GetFirewall(&app_.firewall);
    }
  }
  // The engine's control exports, through which tests set samples and failures.
  void OpenEngineControl() { control_ = LoadLibraryW(InstalledEngineLibrary().c_str()); }
  void InjectFailure(const char* operation, DWORD status) const { InjectEngineFailure(control_, operation, status); }

  // Shows the page's body in the window; its behaviours attach.
  void Show(const std::string& body) {
    window_.SetHtmlText("<html><body>" + body + "</body></html>");
    window_.AttachHtml(u"", nullptr, true, owner_);
  }
  htmlayout::dom::element Find(const char* selector) const { return FindIn(window_, selector); }
  // The attribute's value, or "<absent>".
  std::u16string Attribute(const char* selector, const char* name) const { return AttributeOf(Find(selector), name); }
  std::u16string Text(const char* selector) const { return TextOf(Find(selector)); }
  // Engine state kept in the simulated engine's store.
  void SetEngineState(const std::u16string& key, int32_t value) const {
    ASSERT_EQ(engine_.Core().SetPropertyInt((u"zemrocfg://enginesim/State/" + key).c_str(), value), 0u) << "state";
  }
  // How often the journal since its last clearing holds the call.
  size_t CallCount(const std::string& call) const { return CountCalls(engine_.Journal(), call); }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  engine::DataLibrary library_;
  HMODULE control_ = nullptr;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  App app_;
  HWND owner_ = nullptr;
  ZmHtm_Base window_;

 private:
  bool english_ = false;
};

}  // namespace pagetest
