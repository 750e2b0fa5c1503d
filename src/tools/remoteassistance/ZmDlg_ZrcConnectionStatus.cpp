/*
 * Puts the caller's `text` into the page when it has loaded, and on cancel ends the library's
 * session before the dialog's own closing.
 */
#include "tools/remoteassistance/ZmDlg_ZrcConnectionStatus.h"

namespace {

constexpr UINT kStatusDialogFlags = kDialogFrameless | kDialogSizable | kDialogRegionToo;

}  // namespace

ZmDlg_ZrcConnectionStatus::ZmDlg_ZrcConnectionStatus(ZraAbortCurrentSession abort)
    : ZmHtm_Dialog(kStatusDialogFlags, nullptr), abort_(abort) {
  destroyOnClose = true;
}

LRESULT ZmDlg_ZrcConnectionStatus::OnDocumentComplete(UINT uid) {
  // `text` is read only here, so it must be set before the page completes.
  if (htmlayout::dom::element status = GetElementW(u"status"); status.is_valid()) {
    status.set_text(text.c_str());
  }
  return ZmHtm_Dialog::OnDocumentComplete(uid);
}

void ZmDlg_ZrcConnectionStatus::OnCancel() {
  if (abort_ != nullptr) {
    abort_();
  }
  ZmHtm_Dialog::OnCancel();
}
