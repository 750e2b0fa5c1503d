#include "app/dialogs/ZmDlg_RebootReminder.h"

ZmDlg_RebootReminder::ZmDlg_RebootReminder() {
  NeverRestoreSavedSize();
  gatherValuesOnOk = false;
}

INT_PTR ZmDlg_RebootReminder::DoModal() { return DoModalPage(u"IDR_HTM_DIALOG_REBOOT_REMINDER"); }
