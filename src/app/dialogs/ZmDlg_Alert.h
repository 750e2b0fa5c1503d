#pragma once

// The always-on-top question of a detection: the caller chooses the page by the alert kind, runs the dialog
// and reads the user's choice from the answer record once it ends with OK.

#include <cstdint>

#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

// The texts of the detection the page shows.
struct AlertTexts;

class ZmDlg_Alert : public ZmHtm_DlgTopmost {
 public:
  // Both records stay the caller's; the answer record's layout depends on the kind.
  ZmDlg_Alert(int32_t alertKind, void* answerRecord, const AlertTexts* detailRecord);

  int32_t kind;
  const AlertTexts* detail;
  void* answer;
};
