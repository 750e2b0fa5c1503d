/*
 * Turns window messages into calls of one tick function. A regular timer, a short one-shot timer
 * and an idle message all end in the same callback, so the driver need not know which of them woke
 * it. Start must have made the window before the other requests can reach it. Deferred work
 * travels by its own message and so runs outside the tick that asked for it.
 */
#include "TickWindow.h"

#include <utility>

#include "notify/core/HiddenWindowClass.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/WindowSystemHooks.h"

namespace uidriver {
namespace {

constexpr const char16_t* kClassName = u"ZmUiDriverTicks";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTickMilliseconds = 50;
constexpr UINT_PTR kSoonTimerId = 2;
// The shortest period a timer takes.
constexpr UINT kSoonTickMilliseconds = 10;
constexpr UINT kIdleTickMessage = WM_APP + 0x30;
constexpr UINT kDeferredMessage = WM_APP + 0x31;

}  // namespace

TickWindow::TickWindow(std::function<void()> tick) : tick_(std::move(tick)) {}

TickWindow::~TickWindow() {
  win32::PostWhenIdle(nullptr, 0);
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
  ::KillTimer(m_hWnd, kSoonTimerId);
  win32::PostWhenIdle(nullptr, 0);
}

void TickWindow::TickWhenIdle() { win32::PostWhenIdle(m_hWnd, kIdleTickMessage); }

// Setting a timer under an id already in use restarts it, so repeated calls never pile up timers.
void TickWindow::TickSoon() { ::SetTimer(m_hWnd, kSoonTimerId, kSoonTickMilliseconds, nullptr); }

void TickWindow::Defer(std::function<void()> work) {
  deferred_ = std::move(work);
  PostMessage(kDeferredMessage, 0, 0);
}

LRESULT TickWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A timer repeats until killed; killing it before the tick lets that tick arm it again through
  // TickSoon.
  if (message == WM_TIMER && wParam == kSoonTimerId) {
    ::KillTimer(m_hWnd, kSoonTimerId);
  }
  if ((message == WM_TIMER && (wParam == kTimerId || wParam == kSoonTimerId)) || message == kIdleTickMessage) {
    tick_();
    return 0;
  }
  if (message == kDeferredMessage) {
    // The slot is emptied before the work runs, so the work may itself call Defer.
    if (const std::function<void()> work = std::exchange(deferred_, nullptr)) {
      work();
    }
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace uidriver
