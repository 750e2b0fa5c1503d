#include "app/dialogs/ZmDlg_ControlRemoteComputer.h"

#include <utility>

namespace {

constexpr char16_t kPage[] = u"IDR_HTM_DIALOG_REMOTE_CONTROL";
constexpr UINT kModelessFlags = kDialogFrameless | kDialogSizable | kDialogRegionToo;

}  // namespace

ZmDlg_ControlRemoteComputer::ZmDlg_ControlRemoteComputer(BYTE tryLaterIsAllowed, BYTE isFinished,
                                                         std::u16string workstation, std::u16string state)
    : stateText(std::move(state)),
      workstationText(std::move(workstation)),
      tryLaterAllowed(tryLaterIsAllowed),
      finished(isFinished) {
  NeverRestoreSavedSize();
  gatherValuesOnOk = false;
}

INT_PTR ZmDlg_ControlRemoteComputer::DoModal() { return DoModalPage(kPage); }

BOOL ZmDlg_ControlRemoteComputer::CreateModeless() { return CreatePage(kPage, kModelessFlags); }
