/*
 * Gives tests windows driven by a lambda and threads that run one. CreateTestWindow passes its
 * handler through the creation parameter; the shared window procedure files it under the window's
 * handle at WM_NCCREATE, looks it up for each message and drops it at WM_NCDESTROY. The map is
 * shared by all threads and is touched only under its lock.
 */
#include "TestSupport.h"

#include <map>
#include <memory>
#include <mutex>

#include "win32/testing/MessagePump.h"

namespace win32test {

namespace {

// Each frame of the procedure holds its own reference, so a handler that destroys its window keeps
// running on a live object until it returns.
std::mutex g_handlersLock;
std::map<HWND, std::shared_ptr<Handler>> g_handlers;

// The lock is released before the handler runs, so a handler can create or destroy windows, which
// re-enters the procedure, without deadlocking.
std::shared_ptr<Handler> HandlerOf(HWND window) {
  std::lock_guard guard(g_handlersLock);
  auto found = g_handlers.find(window);
  return found == g_handlers.end() ? nullptr : found->second;
}

LRESULT TestWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The parameter points at a local of CreateTestWindow, which is still alive because this message
  // arrives inside CreateWindowExW. Messages that come before it find no handler and get default
  // handling.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    std::lock_guard guard(g_handlersLock);
    g_handlers[window] = *static_cast<std::shared_ptr<Handler>*>(create->lpCreateParams);
  }
  auto handler = HandlerOf(window);
  std::optional<LRESULT> answer = handler ? (*handler)(window, message, wParam, lParam) : std::nullopt;
  LRESULT result = answer ? *answer : DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    std::lock_guard guard(g_handlersLock);
    g_handlers.erase(window);
  }
  return result;
}

const char16_t* TestClassName() {
  static const char16_t* name = [] {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = TestWindowProcedure;
    windowClass.lpszClassName = u"ZmTestWindow";
    RegisterClassExW(&windowClass);
    return u"ZmTestWindow";
  }();
  return name;
}

DWORD RunBody(LPVOID parameter) { return (*static_cast<std::function<DWORD()>*>(parameter))(); }

}  // namespace

HWND CreateTestWindow(Handler handler, HWND parent, DWORD style, int id, const char16_t* title) {
  auto shared = std::make_shared<Handler>(std::move(handler));
  return CreateWindowExW(0, TestClassName(), title, style, 0, 0, 100, 50, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, &shared);
}

// The thread receives the address of the member body_, so this object must outlive the thread; the
// destructor's Join ensures that. A thread created suspended has to be resumed before then, or
// Join waits forever.
TestThread::TestThread(std::function<DWORD()> body, DWORD flags) : body_(std::move(body)) {
  handle_ = CreateThread(nullptr, 0, RunBody, &body_, flags, &id_);
}

TestThread::~TestThread() {
  Join();
  CloseHandle(handle_);
}

DWORD TestThread::Join() {
  WaitForSingleObject(handle_, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(handle_, &code);
  return code;
}

void PumpPending() { win32::testing::DispatchPending(true); }

}  // namespace win32test
