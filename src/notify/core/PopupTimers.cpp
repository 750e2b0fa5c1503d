/*
 * Drives one popup manager from two window timers. The timer procedures carry no context of their
 * own, so they find the manager through a shared pointer, which is set before the timers start.
 * The timers are not stopped here; a manager must be forgotten before it is destroyed, after which
 * their ticks do nothing.
 */
#include "notify/core/PopupTimers.h"

#include <algorithm>
#include <atomic>

#include "notify/core/ZmPopupManager.h"
#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

constexpr int32_t kDefaultInterval = 3600000;
constexpr int32_t kShortestInterval = 60000;
constexpr int32_t kLongestInterval = 1800000;

// 0 stands for "not read yet"; a clamped interval is at least 60000, so the two cannot be
// confused.
std::atomic<int32_t> g_interval{0};
// Touched only on the UI thread, which owns the tray window and dispatches its timers.
ZmPopupManager* g_timedManager = nullptr;

void OnQueueTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_timedManager != nullptr) {
    g_timedManager->ShowNextQueued();
  }
}

void OnHousekeepingTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_timedManager != nullptr) {
    g_timedManager->RunPeriodicCallbacks();
  }
}

}  // namespace

int32_t ReadIntervalBetweenPopups() {
  int32_t value = kDefaultInterval;
  if (kdw::settings::GetProperty(2, u"Common", u"IntervalBetweenPopups", kDefaultInterval, &value) != 0) {
    value = kDefaultInterval;
  }
  // The default passes through the clamp too: a missing setting gives 1800000, and a configured
  // 10000 gives 60000.
  g_interval = std::clamp(value, kShortestInterval, kLongestInterval);
  return g_interval;
}

int32_t GetIntervalBetweenPopups() {
  const int32_t kept = g_interval;
  return kept != 0 ? kept : ReadIntervalBetweenPopups();
}

bool StartPopupTimers(HWND trayWindow, ZmPopupManager& manager) {
  if (!IsWindow(trayWindow)) {
    return false;
  }
  g_timedManager = &manager;
  const auto interval = static_cast<UINT>(GetIntervalBetweenPopups());
  // An interval of 1800000 ms makes this timer tick every 450000 ms.
  SetTimer(trayWindow, kPopupQueueTimer, interval / 4, &OnQueueTimer);
  SetTimer(trayWindow, kPopupHousekeepingTimer, interval, &OnHousekeepingTimer);
  return true;
}

void ForgetTimedPopupManager(const ZmPopupManager& manager) {
  // A manager that was already replaced leaves the pointer alone, so its end does not cut off its
  // successor.
  if (g_timedManager == &manager) {
    g_timedManager = nullptr;
  }
}
