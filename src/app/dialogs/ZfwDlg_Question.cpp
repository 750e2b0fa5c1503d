/*
 * Keeps both record pointers uncopied and opts out of size restoring.
 */
#include "app/dialogs/ZfwDlg_Question.h"

ZfwDlg_Question::ZfwDlg_Question(ZfwQuestion* questionRecord, const ZfwAppInfo* applicationInfo)
    : question(questionRecord), appInfo(applicationInfo) {
  NeverRestoreSavedSize();
}
