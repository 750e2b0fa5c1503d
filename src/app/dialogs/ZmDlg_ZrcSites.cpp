/*
 * Hands a fixed set of window flags to the base and keeps the caller's value.
 */
#include "app/dialogs/ZmDlg_ZrcSites.h"

namespace {

constexpr UINT kSitesDialogFlags = kDialogFrameless | kDialogSizable | kDialogRegionToo;

}  // namespace

ZmDlg_ZrcSites::ZmDlg_ZrcSites(int32_t sitesValue) : ZmHtm_Dialog(kSitesDialogFlags, nullptr), value(sitesValue) {}
