#include "firewall/ui/ZfwDlg_Settings.h"

namespace {

// A frame with the dialog parent window, as the program's modal dialogs open.
constexpr UINT kDialogWindowFlags = 0x81;

}  // namespace

ZfwDlg_Settings::ZfwDlg_Settings() : ZmHtm_Dialog(kDialogWindowFlags) {}

INT_PTR ZfwDlg_Settings::Run() { return DoModalPage(kFirewallSettingsPage); }
