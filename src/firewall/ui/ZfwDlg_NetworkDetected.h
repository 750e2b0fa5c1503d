#pragma once

// The firewall's always-on-top question about a network it has not seen before; the chosen mode goes into
// the firewall's profile record.

#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

class ZfwDlg_NetworkDetected : public ZmHtm_DlgTopmost {
 public:
  // Both records stay the firewall's: the network's profile and where the choice is remembered.
  ZfwDlg_NetworkDetected(void* profileRecord, void* rememberRecord);

  // The chosen mode goes into the profile record before the dialog ends.
  void OnOK() override;

  void* profile;
  void* remember;

 private:
  void StoreChosenMode();
};
