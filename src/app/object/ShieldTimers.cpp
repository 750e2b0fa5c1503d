/*
 * Translates between shields and timer ids in both directions and supplies the procedures that run
 * when those timers fire. A timer procedure learns only the id, so the restart has to find its
 * shield from that number. This works only while the ids on the tray window stay distinct, which
 * the compile-time checks guard for the two ids that do not come from the shield table.
 */
#include "app/object/ShieldTimers.h"

#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "notify/core/PopupTimers.h"
#include "notify/core/TrayWindowMessages.h"
#include "pages/ShieldControl.h"
#include "settings/ShieldTable.h"
#include "win32/MessageQueue.h"

namespace {

// The reminder asks as the caller of the scan results' reboot question would.
constexpr int32_t kReminderCallerFlags = 16;

// A new timer on the tray window belongs in this list, or the checks below cannot see a clash with
// it.
constexpr UINT_PTR kTrayTimers[] = {kTrayAnimationTimer,  kTrayRetryTimer,  kTrayStateTimer,
                                    kTrayIdleTimer,       kPopupQueueTimer, kPopupHousekeepingTimer,
                                    kRebootReminderTimer, kSilentModeTimer};

constexpr bool IsTrayTimer(UINT_PTR id) {
  for (const UINT_PTR timer : kTrayTimers) {
    if (timer == id) {
      return true;
    }
  }
  return false;
}

constexpr bool IsShieldCode(UINT_PTR id) {
  for (const ShieldRow& row : kShieldTable) {
    if (row.code == id) {
      return true;
    }
  }
  return false;
}

// SetTimer with an id already in use on a window replaces that timer, so a clash would silently
// cancel another timer's work.
static_assert(kExchangeRestartTimer != kSharepointRestartTimer);
static_assert(!IsTrayTimer(kExchangeRestartTimer) && !IsTrayTimer(kSharepointRestartTimer));
static_assert(!IsShieldCode(kExchangeRestartTimer) && !IsShieldCode(kSharepointRestartTimer));

UINT_PTR RestartTimerOf(const ShieldRow& row) {
  if (row.code != 0) {
    return row.code;
  }
  // A code of 0 under any name but ExchangeShield gets the SharePoint id, so a further row without
  // a code would share it and needs a case of its own.
  return row.name == u"ExchangeShield" ? kExchangeRestartTimer : kSharepointRestartTimer;
}

}  // namespace

UINT_PTR ShieldRestartTimer(std::u16string_view name) {
  for (const ShieldRow& row : kShieldTable) {
    if (row.name == name) {
      return RestartTimerOf(row);
    }
  }
  return 0;
}

std::u16string_view ShieldOfRestartTimer(UINT_PTR id) {
  for (const ShieldRow& row : kShieldTable) {
    // Uses the same function as ShieldRestartTimer, so the two directions cannot drift apart.
    if (RestartTimerOf(row) == id) {
      return row.name;
    }
  }
  return {};
}

void RestartShieldTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  // A window timer repeats until it is killed. Killing it first makes the restart happen once, and
  // ends the timer even when there is no running application or the id belongs to no shield.
  KillTimer(window, id);
  const std::u16string_view name = ShieldOfRestartTimer(id);
  ZmAppContext* context = RunningApp();
  if (context != nullptr && !name.empty()) {
    StartShield(context->Core(), context->Firewall(), name, false);
  }
}

void RebootReminderTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (ZmAppContext* context = RunningApp()) {
    context->RebootIfAsked(false, kReminderCallerFlags, false);
  }
}
