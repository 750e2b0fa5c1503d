#pragma once

// The popup manager's pace: queued popups are looked at four times per interval between popups, and its
// periodic callbacks run once per interval. Both timers hang on the tray window, which lives for the run, and
// their procedures reach the manager that started them.

#include <cstdint>

#include "crt/WinTypes.h"

class ZmPopupManager;

inline constexpr UINT_PTR kPopupQueueTimer = 10034;
inline constexpr UINT_PTR kPopupHousekeepingTimer = 10041;

// Reads "IntervalBetweenPopups" of section "Common" (default 3600000 ms), kept within 60000..1800000 ms, and
// keeps it for the run.
int32_t ReadIntervalBetweenPopups();
// The kept interval, read the first time it is asked for.
int32_t GetIntervalBetweenPopups();

// Sets timer 10034 at a quarter of the interval, showing the next queued request of `manager`, and 10041 at
// the interval, running its periodic callbacks, on the tray window; false, setting nothing, when that is not a
// live window.
bool StartPopupTimers(HWND trayWindow, ZmPopupManager& manager);
// The manager is going: the timers find none from now on, unless another one started them.
void ForgetTimedPopupManager(const ZmPopupManager& manager);
