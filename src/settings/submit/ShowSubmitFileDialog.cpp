/*
 * Picks one of the two submit dialogs, runs it modally on the caller's request, and turns a
 * missing request or exhausted memory into an error code.
 */
#include "settings/submit/ShowSubmitFileDialog.h"

#include <memory>
#include <new>

#include "mfc/CWnd.h"
#include "settings/submit/CSubmitURLDlg.h"
#include "settings/submit/Zm5_SubmitFileDialog.h"

namespace settings {
namespace {

constexpr DWORD kNoRequest = 87;
constexpr DWORD kOutOfMemory = 8;

}  // namespace

DWORD ShowSubmitFileDialog(ZmAppContext& application, SubmitRequest* request, bool useHtml) {
  if (request == nullptr) {
    return kNoRequest;
  }
  try {
    if (useHtml) {
      Zm5_SubmitFileDialog dialog(application, *request);
      dialog.DoModalPageWithParams(kSubmitFilePage, true, nullptr, nullptr, u"");
    } else {
      auto dialog = std::make_unique<CSubmitURLDlg>(application, *request, CWnd::FromHandle(request->parent));
      dialog->DoModal();
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  // Also returned when the user cancelled; only the request's result tells whether the file was
  // sent.
  return 0;
}

}  // namespace settings
