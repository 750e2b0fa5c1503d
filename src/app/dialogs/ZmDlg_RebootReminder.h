#pragma once

// Asks the user to restart the computer now or to be reminded later.

#include <cstdint>

#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

class ZmDlg_RebootReminder : public ZmHtm_DlgTopmost {
 public:
  ZmDlg_RebootReminder();

  // 6 restart now, 2 remind later (after the delay `postponeChoice` names).
  INT_PTR DoModal() override;

  // Index of the reminder delay the user chose.
  int32_t postponeChoice = 0;
};
