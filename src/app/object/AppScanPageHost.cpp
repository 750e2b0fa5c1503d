/*
 * Carries out what the scan page asks of the application: templates, folder choice, settings and
 * result dialogs, message boxes and the boot-time schedule. The dialogs run modally, so those
 * calls return only once the user is done. The boot-time schedule is loaded or saved through a
 * fresh adapter each time, so no copy of it is kept here.
 */
#include "app/object/AppScanPageHost.h"

#include <string>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/Zm5_MainWnd.h"
#include "behaviors/folderselect/SelectFolderTreeDialog.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "scan/ZmDlg_ScanResults.h"
#include "settings/adapters/ZmCfg_BoottimeSched.h"
#include "settings/adapters/ZmCfg_RegInt.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

namespace {

constexpr DWORD kFolderTextSize = 4096;

// Lets a request leave a dialog argument out: an empty string becomes null. The pointer belongs to
// the given string, which must outlive its use.
LPCWSTR TextOrNull(const std::u16string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

bool AppScanPageHost::PoolEntry(std::u16string_view id, std::string& html) {
  // A string_view need not end in a null character, so it is copied to get a C string; the
  // temporary lives until the call returns.
  return html_.TemplateUtf8(std::u16string(id).c_str(), html, false);
}

void AppScanPageHost::AnnounceFocus(HWND window) {
  if (!services_.IsScreenReaderActive() || ZmHtm_Base::FromHwnd(window) == nullptr) {
    return;
  }
  // The reference is to the owning pointer, so the window is looked up at each call and may be
  // null before it is made.
  if (Zm5_MainWnd* mainWindow = mainWindow_.get()) {
    mainWindow->NotifyAccessibleFocus();
  }
}

bool AppScanPageHost::IsBootTimeScanScheduled() {
  ZmCfg_BoottimeSched schedule(nullptr, context_);
  // A schedule that fails to load counts as not scheduled.
  return schedule.Load() == 0 && schedule.Value().get_string() == u"true";
}

bool AppScanPageHost::AutoOpensScanResults() { return IsAutoOpenScanResultsOn(); }

std::optional<std::u16string> AppScanPageHost::ChooseFolder(HWND) {
  std::u16string text(kFolderTextSize, u'\0');
  const DWORD capacity = kFolderTextSize;
  if (SelectFolderTreeDialog(text.data(), &capacity, false) != 0) {
    return std::nullopt;
  }
  // The buffer was filled with nulls, so the first one marks the end of the path: "C:\Data"
  // shrinks the text from 4096 characters to 7.
  text.resize(text.find(u'\0'));
  return text;
}

int AppScanPageHost::RunSettingsDialog(const ScanSettingsDialog& request) {
  ZmDlg_Settings dialog(&frames_, TextOrNull(request.page), TextOrNull(request.subPage), TextOrNull(request.firstText),
                        TextOrNull(request.secondText));
  return static_cast<int>(dialog.DoModalPage(request.resource));
}

void AppScanPageHost::ShowScanResults(HWND parent, const std::u16string& view, int32_t session) {
  ZmDlg_ScanResults results(CWnd::FromHandle(parent));
  results.DoModalPageWithParams(u"IDR_HTM_DIALOG_SCAN_RESULTS", false, u"", view.c_str(),
                                crt::Utf8ToUtf16(std::to_string(session)));
}

void AppScanPageHost::ShowError(HWND owner, const std::u16string& text) {
  ZmHtmMessageBox(text.c_str(), MB_OK | MB_ICONERROR, 0, false, owner);
}

bool AppScanPageHost::AskYesNo(HWND owner, const std::u16string& text) {
  return ZmHtmMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION, 0, false, owner) == IDYES;
}

void AppScanPageHost::ScheduleBootTimeScan() {
  ZmCfg_BoottimeSched schedule(nullptr, context_);
  const json::value on(std::u16string_view(u"true"));
  schedule.Init(nullptr, &on.raw(), nullptr, nullptr);
  // The engine's refusal has nothing to show here: the page asks for the restart either way.
  [[maybe_unused]] const DWORD status = schedule.Save();
}
