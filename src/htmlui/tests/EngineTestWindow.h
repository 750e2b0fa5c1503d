/*
 * Gives tests a bare window that can load HTML and be searched by selector. The constructor
 * registers the window class and creates the window, Load puts a page into it, and Find then
 * searches from that page's root. The object owns the window and destroys it at the end, which is
 * why it cannot be copied.
 */
#pragma once

// A window whose procedure hands every message to the engine first, so its page gets the engine's
// built-in controls.

#include <string>
#include <string_view>

#include "hlengine/DomElement.h"
#include "hlengine/ElementApi.h"
#include "hlengine/WindowApi.h"
#include "win32/Window.h"

namespace htmlui::testing {

class EngineTestWindow {
 public:
  EngineTestWindow() {
    // The static initialiser runs once per process, because registering the same class name a
    // second time would fail.
    static const ATOM atom = [] {
      WNDCLASSEXW windowClass;
      windowClass.lpfnWndProc = &Procedure;
      windowClass.lpszClassName = u"htmlui test window";
      return RegisterClassExW(&windowClass);
    }();
    hwnd_ = CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  ~EngineTestWindow() { DestroyWindow(hwnd_); }
  EngineTestWindow(const EngineTestWindow&) = delete;
  EngineTestWindow& operator=(const EngineTestWindow&) = delete;

  void Load(std::string_view html) {
    HTMLayoutLoadHtmlEx(hwnd_, reinterpret_cast<LPCBYTE>(html.data()), static_cast<UINT>(html.size()), u"res:page.htm");
  }
  HELEMENT Find(std::u16string_view selector) const {
    HELEMENT root = nullptr;
    HTMLayoutGetRootElement(hwnd_, &root);
    // A string view need not end in a null character, so it is copied into a string before its
    // pointer is passed on.
    return htmlayout::dom::element(root).find_first(std::u16string(selector).c_str());
  }

 private:
  static LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    BOOL handled = FALSE;
    const LRESULT result = HTMLayoutProcND(hwnd, msg, wParam, lParam, &handled);
    // The flag decides, not the result, because zero can be a genuine answer from the engine.
    return handled ? result : DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  HWND hwnd_ = nullptr;
};

}  // namespace htmlui::testing
