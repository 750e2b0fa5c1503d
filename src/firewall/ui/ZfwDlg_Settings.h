#pragma once

// The firewall's settings dialog, run modally on its page; the page's own behaviours edit the settings.

#include "htmlui/dialogs/ZmHtm_Dialog.h"

inline constexpr const char16_t* kFirewallSettingsPage = u"IDR_HTM_DIALOG_SETTINGS_FW";

class ZfwDlg_Settings : public ZmHtm_Dialog {
 public:
  ZfwDlg_Settings();

  // The dialog's answer; IDOK when the user saved.
  INT_PTR Run();
};
