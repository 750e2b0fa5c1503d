/*
 * Acts on scan toasters for the page code: closes the open one, shows results over the tray
 * window, and runs page commands.
 */
#include "app/object/AppScanToasterHost.h"

#include "htmlui/commands/ZmHtm_Command.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/toasters/ZmHtm_Popup.h"
#include "scan/ZmDlg_ScanResults.h"
#include "win32/Window.h"

namespace {

constexpr int32_t kScanToasterMessageType = 4;

}  // namespace

void AppScanToasterHost::CloseVisibleScanToaster(bool animate, UINT holdMilliseconds) {
  // dynamic_cast of null is null, so one check covers both no open popup and one of another class.
  // A popup that is hidden is left alone.
  auto* popup = dynamic_cast<ZmHtm_Popup*>(popups_.FindOpenPopupOfType(kScanToasterMessageType));
  if (popup != nullptr && IsWindowVisible(popup->Handle())) {
    popup->StartClose(animate, holdMilliseconds);
  }
}

void AppScanToasterHost::ShowScanResults(const std::u16string& view, const std::u16string& session) {
  ZmDlg_ScanResults results(&tray_);
  results.DoModalPageWithParams(u"IDR_HTM_DIALOG_SCAN_RESULTS", false, u"", view.c_str(), session);
}

void AppScanToasterHost::RunCommand(const std::u16string& command) {
  ZmHtm_Command parsed(command);
  parsed.ExecuteEx(nullptr);
}
