#include "TickWindow.h"

#include <utility>

#include "notify/core/HiddenWindowClass.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace uidriver {
namespace {

constexpr const char16_t* kClassName = u"ZmUiDriverTicks";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTickMilliseconds = 50;
constexpr UINT_PTR kIdleTimerId = 2;
// The shortest period a timer takes.
constexpr UINT kIdleTickMilliseconds = 10;
constexpr UINT kDeferredMessage = WM_APP + 0x31;

}  // namespace

TickWindow::TickWindow(std::function<void()> tick) : tick_(std::move(tick)) {}

TickWindow::~TickWindow() {
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

bool TickWindow::Start() {
  notify::RegisterHiddenWindowClass(kClassName);
  return CreateEx(0, kClassName, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr) &&
         ::SetTimer(m_hWnd, kTimerId, kTickMilliseconds, nullptr) != 0;
}

void TickWindow::Stop() {
  ::KillTimer(m_hWnd, kTimerId);
  ::KillTimer(m_hWnd, kIdleTimerId);
}

void TickWindow::TickWhenIdle() { ::SetTimer(m_hWnd, kIdleTimerId, kIdleTickMilliseconds, nullptr); }

void TickWindow::Defer(std::function<void()> work) {
  deferred_ = std::move(work);
  PostMessage(kDeferredMessage, 0, 0);
}

LRESULT TickWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kIdleTimerId) {
    ::KillTimer(m_hWnd, kIdleTimerId);
  }
  if (message == WM_TIMER && (wParam == kTimerId || wParam == kIdleTimerId)) {
    tick_();
    return 0;
  }
  if (message == kDeferredMessage) {
    if (const std::function<void()> work = std::exchange(deferred_, nullptr)) {
      work();
    }
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace uidriver
