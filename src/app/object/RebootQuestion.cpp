/*
 * Runs the restart question and remembers that it was postponed. Ask decides whether the dialog
 * may appear, ShowRebootReminder shows it, and an answer of restart now leads to the reboot call.
 * A postponement leaves two traces: the caller's flags, which hold back later repeated questions,
 * and a timer on the tray window.
 */
#include "app/object/RebootQuestion.h"

#include <array>

#include "app/dialogs/ZmDlg_RebootReminder.h"
#include "app/object/ShieldTimers.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "notify/core/CSystemTray.h"
#include "suite/util/CZemroUtil.h"
#include "win32/MessageQueue.h"

namespace {

constexpr DWORD kRebootAtOnce = 2;
constexpr INT_PTR kRestartNow = 6;
constexpr INT_PTR kRemindLater = 2;
// The reminder's delays by the user's choice; the last choice reminds no more.
constexpr std::array<UINT, kRebootReminderLastChoice + 1> kReminderDelays{600000,   3600000,   14400000, 21600000,
                                                                          86400000, 604800000, 0};

}  // namespace

bool RebootQuestion::Ask(bool force, int32_t callerFlags, bool repeat) {
  IZemroCore* core = context_.Core();
  // Any earlier postponement holds back a repeated question, not just one by the same caller: with
  // flags 4 stored, a repeat with flags 8 is dropped too. Caller flags of 0 pass this test.
  if (core == nullptr || open_ || (postponementFlags_ != 0 && callerFlags != 0 && repeat)) {
    return false;
  }
  open_ = true;
  int32_t askReboot = 0;
  if (core->GetPropertyInt(settings_keys::kAskReboot, &askReboot) != ERROR_SUCCESS) {
    open_ = false;
    return false;
  }
  if (askReboot != 0 && (core->IsSilentMode() == 0 || force)) {
    if (ShowRebootReminder(callerFlags)) {
      open_ = false;
      context_.Util().RebootSystem(kRebootAtOnce);
      return true;
    }
    if (Zm5_MainWnd* mainWindow = mainWindow_.get(); !force && mainWindow != nullptr) {
      mainWindow->ShowAndActivate();
      mainWindow->RefreshTitle();
    }
  }
  open_ = false;
  // True means the question was dealt with, also when the setting or silent mode kept the dialog
  // away.
  return true;
}

bool RebootQuestion::ShowRebootReminder(int32_t callerFlags) {
  const HWND tray = tray_.GetSafeHwnd();
  // Stops a reminder still pending, so that only a new postponement leaves one running.
  KillTimer(tray, kRebootReminderTimer);
  ZmDlg_RebootReminder reminder;
  const INT_PTR answer = reminder.DoModal();
  if (answer == kRemindLater) {
    postponementFlags_ |= callerFlags;
    // The dialog counts any choice outside the delays as one day; a choice from elsewhere is checked again.
    const size_t choice = static_cast<size_t>(reminder.postponeChoice);
    // Choice 1 waits 3600000 ms, one hour. The 0 entry must set no timer, because SetTimer would
    // raise it to its minimum and fire almost at once.
    if (choice < kReminderDelays.size() && kReminderDelays[choice] != 0) {
      SetTimer(tray, kRebootReminderTimer, kReminderDelays[choice], &RebootReminderTimerProc);
    }
  }
  return answer == kRestartNow;
}
