#pragma once

// The browser clean-up's background check: whenever a watched browser starts, at most once in 12 hours, the shared
// scanner checks the browsers silently on a worker, and an alert brings up the nag screen, a remote-content dialog
// whose page answers through the commands of the behaviour.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

namespace browsercleanup {

class BrowserCleanupHost;

inline constexpr char16_t kNagScreenPage[] = u"IDR_HTM_DIALOG_NAG_SCREEN_BCL";
// The remote-content element of the nag screen.
inline constexpr int32_t kNagScreenElement = 180;
// How long the nag screen waits after a check that found something, in milliseconds.
inline constexpr DWORD kNagScreenDelayMs = 1500;
// The first watched start sets the stamp back by this much, so the first check comes an hour later.
inline constexpr uint32_t kFirstCheckHeadStart = 39600;
inline constexpr uint32_t kCheckInterval = 43200;

// Called for every watched browser start, from any thread: posts the silent check when it is due. The stamp is read
// and written under one process-wide lock, so two starts at once post one check.
void CheckSchedule(BrowserCleanupHost& host);
// The worker's task: the silent check, then with ScheduledMode 0 the second switch set to 1 and no nag screen,
// otherwise the nag screen of an alert after a short wait on the project clock. Drops any standard exception.
void RunScheduledCheck(BrowserCleanupHost& host, int32_t scheduledMode);
// Asks the tray for the nag screen with the alert mask and, unless empty, the percent-encoded summary.
void ShowNagScreen(BrowserCleanupHost& host, int32_t alertMask, const std::u16string& summary);
// The time of the last background check in seconds since 1970; 0 when it was never stamped or cannot be read.
uint32_t ReadLastCheckTime();

}  // namespace browsercleanup
