/*
 * Takes the path of an ISO file from the page and keeps it for the caller. The "browse_for_iso"
 * verb fills the page's "path" field from a file dialog, and OK reads that field, so typed and
 * browsed paths go the same way. Other verbs go to the base dialog.
 */
#include "settings/drives/ZmDlg_CreateRescueCD.h"

#include <string>

#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ValueText.h"
#include "mfc/CFileDialog.h"
#include "mfc/CWinThread.h"
#include "settings/drives/RescueMessage.h"

namespace {

// Overwrite prompt, hide read-only, keep the current folder, path must exist, not added to the recent list.
constexpr DWORD kIsoDialogFlags = 0x200080E;
constexpr UINT kCdWindowFlags = 129;

}  // namespace

ZmDlg_CreateRescueCD::ZmDlg_CreateRescueCD(ZmAppContext& application, CWnd* parent)
    : ZmHtm_Dialog(kCdWindowFlags, parent), application_(application) {}

INT_PTR ZmDlg_CreateRescueCD::DoModal() { return DoModalPage(u"IDR_HTM_DIALOG_RESCUE_DISC_CD"); }

bool ZmDlg_CreateRescueCD::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb != nullptr && *verb == u"browse_for_iso") {
    BrowseForIso(command);
    return true;
  }
  return ZmHtm_Dialog::HandleHtmlCommand(command);
}

void ZmDlg_CreateRescueCD::BrowseForIso(ZmHtm_Command& command) {
  if (application_.Core() == nullptr || command.SourceElement() == nullptr) {
    return;
  }
  // FALSE makes this a save dialog, so a file that does not exist yet can be named; the filter
  // lists "*.iso" before all files.
  CFileDialog dialog(FALSE, u"iso", u"rescue_disc.iso", kIsoDialogFlags, u"*.iso|*.iso|*.*|*.*||", AfxGetMainWnd());
  if (dialog.DoModal() != IDOK) {
    return;
  }
  htmlayout::dom::element path = GetElementW(u"path");
  if (path.is_valid()) {
    path.set_value(json::value(std::u16string_view(dialog.GetPathName().GetString())));
  }
  ApplyEnableShowWhen(nullptr, 1);
}

void ZmDlg_CreateRescueCD::OnCommandOk(ZmHtm_Command& command) {
  const htmlayout::dom::element path = GetElementW(u"path");
  // A missing field counts as an empty path. The member is overwritten even when OK is refused, so
  // it is then empty.
  isoPath = CString(path.is_valid() ? htmlui::ValueText(path.get_value().raw()).c_str() : u"");
  if (isoPath.IsEmpty()) {
    drives::ShowWarning(GetElementW(u"message"));
    return;
  }
  ZmHtm_Dialog::OnCommandOk(command);
}
