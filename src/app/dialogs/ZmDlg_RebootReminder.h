#pragma once

// Asks the user to restart the computer now or to be reminded later.

#include <cstdint>
#include <string_view>

#include "hlengine/Value.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

// The postpone choice the caller uses when the page's is no index of its delays: one day.
inline constexpr int32_t kRebootReminderOneDay = 4;
inline constexpr int32_t kRebootReminderLastChoice = 6;

// The choice of the "options" control's value: a decimal index of 0 to 6; anything else is one day.
int32_t RebootPostponeChoice(const json::value& value);

class ZmDlg_RebootReminder : public ZmHtm_DlgTopmost {
 public:
  ZmDlg_RebootReminder();

  // 6 restart now, 2 remind later (after the delay `postponeChoice` names).
  INT_PTR DoModal() override;
  // "restartnow" ends with 6, "postpone" with the chosen delay, "close" with one day; others go to the base.
  bool HandleHtmlCommand(ZmHtm_Command& command) override;
  // Takes the page's choice and ends with 2; without the "options" control nothing happens.
  void Postpone();

  // Index of the reminder delay the user chose.
  int32_t postponeChoice = 0;
};
