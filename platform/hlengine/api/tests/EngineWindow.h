/*
 * Gives engine tests a window to work in: the constructor creates it at 400 by 300 and installs
 * the host callback, after which a test loads markup, looks elements up and moves the clock by
 * hand. Messages pass through the window procedure to the engine, and notifications come back to
 * the function the test stored. That function has to be set before the load whose notifications it
 * should see.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "crt/Clock.h"
#include "hlengine/ElementApi.h"
#include "hlengine/WindowApi.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace hlengine::testing {

// A window whose procedure hands every message to the engine first, on the manual clock, with the
// host's notifications passed to a function the test sets.
class EngineWindow {
 public:
  using Notification = std::function<LRESULT(NMHDR&)>;

  EngineWindow() : clockScope_(clock_) {
    // The static initializer runs once, so later windows reuse the registered class.
    static const ATOM atom = [] {
      WNDCLASSEXW windowClass;
      windowClass.lpfnWndProc = &Procedure;
      windowClass.lpszClassName = u"hlengine test window";
      return RegisterClassExW(&windowClass);
    }();
    hwnd_ = CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    HTMLayoutSetCallback(hwnd_, &Notify, this);
  }
  ~EngineWindow() { DestroyWindow(hwnd_); }
  EngineWindow(const EngineWindow&) = delete;
  EngineWindow& operator=(const EngineWindow&) = delete;

  HWND Hwnd() const { return hwnd_; }
  crt::ManualClock& Clock() { return clock_; }
  void OnNotification(Notification notification) { notification_ = std::move(notification); }

  void Load(std::string_view html, const char16_t* baseUrl = u"res:page.htm") {
    HTMLayoutLoadHtmlEx(hwnd_, reinterpret_cast<LPCBYTE>(html.data()), static_cast<UINT>(html.size()), baseUrl);
  }
  HELEMENT Root() const {
    HELEMENT root = nullptr;
    HTMLayoutGetRootElement(hwnd_, &root);
    return root;
  }
  HELEMENT Find(std::u16string_view selector) const {
    HELEMENT found = nullptr;
    // The copy supplies the terminating null that a string view does not promise. Without a match,
    // found stays null.
    HTMLayoutSelectElementsW(Root(), std::u16string(selector).c_str(), &TakeFirst, &found);
    return found;
  }
  // Serves what the window's queue holds now: posted events, due timers.
  static void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

 private:
  static LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    BOOL handled = FALSE;
    const LRESULT result = HTMLayoutProcND(hwnd, msg, wParam, lParam, &handled);
    // The engine's result counts only when it set handled.
    return handled ? result : DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  static LRESULT Notify(UINT /*msg*/, WPARAM /*wParam*/, LPARAM lParam, LPVOID param) {
    auto* self = static_cast<EngineWindow*>(param);
    return self->notification_ ? self->notification_(*reinterpret_cast<NMHDR*>(lParam)) : 0;
  }
  static BOOL TakeFirst(HELEMENT he, LPVOID param) {
    *static_cast<HELEMENT*>(param) = he;
    // TRUE ends the enumeration, which leaves the first match in the caller's variable.
    return TRUE;
  }

  // Declared before clockScope_, whose constructor takes it, so the clock exists first and is
  // destroyed last.
  crt::ManualClock clock_;
  crt::ScopedClock clockScope_;
  HWND hwnd_ = nullptr;
  Notification notification_;
};

}  // namespace hlengine::testing
