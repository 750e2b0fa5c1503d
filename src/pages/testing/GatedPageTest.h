#pragma once

// A page of behaviours that guard a setting with the settings password, in an HTML window of an application whose
// user answers the password prompt (GateAnsweringApp), over the simulated engine, with the English language module,
// the common resource module and the manual clock.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "pages/testing/GateAnsweringApp.h"
#include "suite/util/UtilControl.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace pagetest {

class GatedPageTest : public ::testing::Test {
 protected:
  GatedPageTest() {
    const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
    const std::filesystem::path program = prefix_.ProgramFolder();
    std::filesystem::create_directories(program / "1033");
    std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
    std::filesystem::copy_file(packed / "CommonRes.dll", program / "CommonRes.dll");
    htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    app_.core = &engine_.Core();
    app_.engineCore = &engine_.Core();
    suite::util::ResetUtil();
    static const ATOM ownerClass = [] {
      WNDCLASSEXW windowClass;
      windowClass.lpfnWndProc = &DefWindowProcW;
      windowClass.lpszClassName = u"gated page test owner";
      return RegisterClassExW(&windowClass);
    }();
    owner_ = CreateWindowExW(0, MAKEINTATOM(ownerClass), u"", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  }
  ~GatedPageTest() override {
    DestroyWindow(owner_);
    win32::testing::DiscardPending();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    suite::util::ResetUtil();
  }

  // Shows the page in the window; its behaviours attach.
  void Show(const std::string& body) {
    window_.SetHtmlText("<html><body>" + body + "</body></html>");
    window_.AttachHtml(u"", nullptr, true, owner_);
  }
  htmlayout::dom::element Find(const char* selector) const {
    return htmlayout::dom::element(window_.GetRootElement()).find_first(selector);
  }
  // The attribute's value, or "<absent>".
  std::u16string Attribute(const char* selector, const char* name) const {
    const htmlayout::dom::element found = Find(selector);
    const char16_t* value = found.is_valid() ? found.get_attribute(name) : nullptr;
    return value != nullptr ? std::u16string(value) : u"<absent>";
  }
  bool Checked(const char* selector) const { return Find(selector).get_state(STATE_CHECKED); }
  void SetInt(const std::u16string& url, int32_t value) const {
    ASSERT_EQ(engine_.Core().SetPropertyInt(url.c_str(), value), 0u) << crt::Utf16ToUtf8(url);
  }
  void SetText(const std::u16string& url, const std::u16string& text) const {
    ASSERT_EQ(engine_.Core().SetPropertyString(url.c_str(), text.c_str()), 0u) << crt::Utf16ToUtf8(url);
  }
  // The settings password "secret", switched on for the area of the switch ("PasswordFirewall").
  void Protect(const char16_t* areaSwitch) const {
    SetText(u"zemrocfg://zemro5/Common/Password", u"secret");
    SetInt(u"zemrocfg://zemro5/Common/PasswordEnabled", 1);
    SetInt(std::u16string(u"zemrocfg://zemro5/Common/") + areaSwitch, 1);
  }
  bool Journaled(const std::string& call) const { return engine_.Journal().find(call) != std::string::npos; }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  GateAnsweringApp app_;
  HWND owner_ = nullptr;
  ZmHtm_Base window_;
};

}  // namespace pagetest
