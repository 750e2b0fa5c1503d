/*
 * Reads the interval between popups from the settings, keeps it for later calls and runs the tray
 * window's two popup timers from it.
 */
#include "notify/PopupTimers.h"

#include <algorithm>
#include <atomic>

#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

constexpr int32_t kDefaultInterval = 3600000;
constexpr int32_t kShortestInterval = 60000;
constexpr int32_t kLongestInterval = 1800000;

std::atomic<int32_t> g_interval{0};

}  // namespace

int32_t ReadIntervalBetweenPopups() {
  int32_t value = kDefaultInterval;
  if (kdw::settings::GetProperty(2, u"Common", u"IntervalBetweenPopups", kDefaultInterval, &value) != 0) {
    value = kDefaultInterval;
  }
  // The lower bound also keeps the stored value from being 0, which GetIntervalBetweenPopups takes
  // as not read yet.
  g_interval = std::clamp(value, kShortestInterval, kLongestInterval);
  return g_interval;
}

int32_t GetIntervalBetweenPopups() {
  const int32_t kept = g_interval;
  return kept != 0 ? kept : ReadIntervalBetweenPopups();
}

bool StartPopupTimers(HWND trayWindow) {
  if (!IsWindow(trayWindow)) {
    return false;
  }
  const auto interval = static_cast<UINT>(GetIntervalBetweenPopups());
  // The queue timer runs four times as often: an interval of 60000 ms gives 15000. Calling again
  // replaces both timers, as their ids are the same.
  SetTimer(trayWindow, kPopupQueueTimer, interval / 4, nullptr);
  SetTimer(trayWindow, kPopupHousekeepingTimer, interval, nullptr);
  return true;
}
