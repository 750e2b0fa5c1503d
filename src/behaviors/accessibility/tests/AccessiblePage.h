#pragma once

// A page in an HTML window (a child window of a visible top-level owner), with the application object
// that registers the accessible-element factory, a language module with the strings 301 "Scan now",
// 302 "File name" and 303 "Settings", and the manual clock.

#include <filesystem>
#include <string>
#include <string_view>

#include "behaviors/accessibility/AccServer.h"
#include "behaviors/accessibility/ZmBehav_IAccFactory.h"
#include "behaviors/accessibility/ZmBehav_IAccessible.h"
#include "com/ComPtr.h"
#include "crt/Clock.h"
#include "hlengine/DomElement.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace accessibility::testing {

inline HWND MakeOwnerWindow() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"accessible page owner";
    return RegisterClassExW(&windowClass);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), u"Owner", WS_VISIBLE, 40, 30, 400, 300, nullptr, nullptr, nullptr,
                         nullptr);
}

class AccessiblePage {
 public:
  explicit AccessiblePage(std::string_view body) {
    html_.SetHtmlText("<html><body>" + std::string(body) + "</body></html>");
    html_.AttachHtml(u"", nullptr, true, owner_);
  }
  ~AccessiblePage() { DestroyWindow(owner_); }
  AccessiblePage(const AccessiblePage&) = delete;
  AccessiblePage& operator=(const AccessiblePage&) = delete;

  HWND Hwnd() const { return html_.GetHwnd(); }
  ZmHtm_Base& Html() { return html_; }
  htmlayout::dom::element Root() const { return html_.GetRootElement(); }
  htmlayout::dom::element Find(std::u16string_view id) const { return html_.FindElementHandle(id); }
  // What the window answers to WM_GETOBJECT for the object id, taken as a client takes it; null for 0.
  com::ComPtr<IAccessible> Ask(LONG objectId) const {
    const LRESULT answer = SendMessageW(Hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(objectId));
    com::ComPtr<IAccessible> object;
    if (answer > 0) {
      ObjectFromLresult(answer, IID_IAccessible, 0, object.PutVoid());
    }
    return object;
  }
  // The page's accessible objects, as the first client request makes them.
  com::ComPtr<IAccessible> Client() const { return Ask(OBJID_CLIENT); }
  AccServer* Server(std::u16string_view id) const { return GetElementAccServer(Find(id)); }
  ZmBehav_IAccessible& Owner(std::u16string_view id) const { return *Server(id)->Owner(); }

 private:
  HWND owner_ = MakeOwnerWindow();
  ZmHtm_Base html_;
};

class AccessibilityFixture {
 protected:
  AccessibilityFixture() {
    std::filesystem::create_directories(prefix_.ProgramFolder() / "1033");
    std::filesystem::copy_file(ZM_ACCESSIBILITY_LANGUAGE_MODULE, prefix_.ProgramFolder() / "1033" / "UILangRes.dll");
    htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
    app_.uiValues.emplace();
  }
  ~AccessibilityFixture() { htmlui::ResourceModules().language.Free(); }

  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_{nullptr, ZmBuiltInBehaviors{.accessibleFactory = &MakeAccessibleElementFactory}};
};

inline VARIANT ChildId(LONG id) {
  VARIANT child;
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

}  // namespace accessibility::testing
