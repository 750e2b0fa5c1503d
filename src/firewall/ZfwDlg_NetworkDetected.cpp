/*
 * Stores the two record pointers as given and calls NeverRestoreSavedSize at construction.
 */
#include "firewall/ZfwDlg_NetworkDetected.h"

ZfwDlg_NetworkDetected::ZfwDlg_NetworkDetected(void* profileRecord, void* rememberRecord)
    : profile(profileRecord), remember(rememberRecord) {
  NeverRestoreSavedSize();
}
