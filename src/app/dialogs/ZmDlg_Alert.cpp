/*
 * Keeps the caller's pointers uncopied and switches off size restoring and value gathering.
 */
#include "app/dialogs/ZmDlg_Alert.h"

ZmDlg_Alert::ZmDlg_Alert(int32_t alertKind, void* answerRecord, const AlertTexts* detailRecord)
    : kind(alertKind), detail(detailRecord), answer(answerRecord) {
  NeverRestoreSavedSize();
  gatherValuesOnOk = false;
}
