/*
 * Creates a real window for tests and connects it to the engine in two ways: Procedure offers it
 * each window message, and Notify receives its notifications. Both get back to the C++ object
 * through a raw pointer stored with the window, so the object must outlive the window and stay at
 * its address.
 */
#include "hlengine/testing/EngineWindow.h"

#include "hlengine/DomElement.h"
#include "win32/WindowStyles.h"

namespace hlengine::testing {
namespace {

ATOM WindowClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = u"hlengine test window";
  return RegisterClassExW(&windowClass);
}

}  // namespace

EngineWindow::EngineWindow(HWND parent, int controlId) {
  // A class name can be registered only once per process, so all test windows share this one
  // registration.
  static const ATOM atom = WindowClass(&Procedure);
  hwnd_ = CreateWindowExW(0, MAKEINTATOM(atom), u"", parent ? WS_CHILD : 0, 0, 0, 400, 300, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(controlId)), nullptr, nullptr);
  // Messages sent during creation arrive before this pointer is set. Procedure's null check passes
  // them to the default handling.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  HTMLayoutSetCallback(hwnd_, &Notify, this);
}

// Members are still alive while a destructor's body runs, so messages sent by the destruction can
// still reach the test's handlers.
EngineWindow::~EngineWindow() { DestroyWindow(hwnd_); }

void EngineWindow::Load(std::string_view html, const char16_t* baseUrl) {
  HTMLayoutLoadHtmlEx(hwnd_, reinterpret_cast<LPCBYTE>(html.data()), static_cast<UINT>(html.size()), baseUrl);
}

HELEMENT EngineWindow::Root() const {
  HELEMENT root = nullptr;
  HTMLayoutGetRootElement(hwnd_, &root);
  return root;
}

HELEMENT EngineWindow::Find(std::u16string_view selector) const {
  return htmlayout::dom::element(Root()).find_first(std::u16string(selector).c_str());
}

LRESULT EngineWindow::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  const LRESULT result = HTMLayoutProcND(hwnd, msg, wParam, lParam, &handled);
  if (handled) {
    return result;
  }
  const auto* self = reinterpret_cast<const EngineWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->messageHandler_) {
    // The test is whether an answer exists, not its value: a handler that returns 0 has answered,
    // and the default procedure is skipped.
    if (const std::optional<LRESULT> answer = self->messageHandler_(msg, wParam, lParam)) {
      return *answer;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT EngineWindow::Notify(UINT /*msg*/, WPARAM /*wParam*/, LPARAM lParam, LPVOID param) {
  const auto* self = static_cast<const EngineWindow*>(param);
  // Without a handler every notification is answered with 0.
  return self->notification_ ? self->notification_(*reinterpret_cast<NMHDR*>(lParam)) : 0;
}

}  // namespace hlengine::testing
