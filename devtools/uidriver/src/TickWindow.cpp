#include "TickWindow.h"

#include "notify/core/HiddenWindowClass.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace uidriver {
namespace {

constexpr const char16_t* kClassName = u"ZmUiDriverTicks";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTickMilliseconds = 50;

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

void TickWindow::Stop() { ::KillTimer(m_hWnd, kTimerId); }

LRESULT TickWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    tick_();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace uidriver
