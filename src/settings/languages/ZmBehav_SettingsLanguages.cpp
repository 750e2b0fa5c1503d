/*
 * Connects the language combo and the install command of the settings page with the engine.
 * Attaching fills the combo; the command checks for an administrator, runs the set-up dialog and
 * starts a worker thread over a copy of the marked records. While the worker runs the window is
 * disabled. Its result returns as a task for the UI thread, which joins the thread, enables the
 * window again and then either posts a refill event or shows an error.
 */
#include "settings/languages/ZmBehav_SettingsLanguages.h"

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/base/runtime/CheckedFormat.h"
#include "app/base/runtime/TaskPool.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/EventTypes.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWnd.h"
#include "settings/languages/LanguageCombo.h"
#include "settings/languages/LanguageList.h"
#include "settings/languages/ZmDlg_LangSetup.h"
#include "suite/util/CZemroUtil.h"
#include "win32/Messages.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr std::u16string_view kInstallCommand = u"install_lang";
constexpr UINT kNotAdministratorText = 484;
constexpr UINT kInstallFailedText = 371;

// An engine call that fails answers its own status, so a failure never reads as success.
DWORD InstallLanguages(IZemroCore& core, const std::vector<BYTE>& records) {
  DWORD result = 0;
  const DWORD status =
      core.InstallLanguages(records.data(), static_cast<DWORD>(records.size() / kLanguageRecordSize), &result, 0);
  return status != 0 ? status : result;
}

}  // namespace

ZmBehav_SettingsLanguages::ZmBehav_SettingsLanguages(ZmAppContext& application)
    : ZmBehav("ZmBehav_SettingsLanguages", HANDLE_BEHAVIOR_EVENT), application_(application) {}

ZmBehav_SettingsLanguages::~ZmBehav_SettingsLanguages() {
  // Released before the join, so a finish task that is still queued can no longer lock the pointer
  // and reach this object. The join is required as well, since destroying a joinable std::thread
  // terminates the program.
  self_.reset();
  if (worker_.joinable()) {
    worker_.join();
  }
}

void ZmBehav_SettingsLanguages::attached(HELEMENT element) {
  attached_ = true;
  element_ = htmlayout::dom::element(element);
  settings::FillLanguageCombo(element, application_.Core(), settings::SharedLanguageList());
}

void ZmBehav_SettingsLanguages::detached(HELEMENT element) {
  // The shared list is empty from here on, until the next fill fetches it again.
  settings::SharedLanguageList().Forget();
  attached_ = false;
  element_ = htmlayout::dom::element();
  ZmBehav::detached(element);
}

BOOL ZmBehav_SettingsLanguages::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  // A posted event comes by in a sinking and a bubbling phase; taking only the first refills the
  // combo once.
  if (event.cmd == (kGroupNotificationEvent | SINKING) && event.reason == kLanguagesRefillReason) {
    settings::FillLanguageCombo(element, application_.Core(), settings::SharedLanguageList());
    return TRUE;
  }
  return ZmBehav::handle_event(element, event);
}

bool ZmBehav_SettingsLanguages::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  if (name != kInstallCommand) {
    return false;
  }
  const HWND window = htmlayout::dom::element(element).get_element_hwnd(true);
  if (!application_.Util().IsAdmin(0)) {
    ZmHtmMessageBox(htmlui::LanguageString(kNotAdministratorText).c_str(), MB_ICONINFORMATION, 0, false, window);
    return false;
  }
  // The worker counts as running until OnInstallFinished has joined it. Starting another before
  // that would assign to a joinable std::thread, which terminates the program.
  if (RunSetupDialog(window) == IDOK && !InstallRunning()) {
    StartInstall(window);
  }
  return true;
}

INT_PTR ZmBehav_SettingsLanguages::RunSetupDialog(HWND parent) {
  ZmDlg_LangSetup dialog(application_, CWnd::FromHandle(parent));
  return dialog.DoModal();
}

void ZmBehav_SettingsLanguages::StartInstall(HWND window) {
  ZmAppContext* context = &application_;
  IZemroCore* core = context->Core();
  if (core == nullptr) {
    return;
  }
  ::EnableWindow(window, FALSE);
  // The std::thread constructor throws when no thread can be started. No finish task will come
  // then, so the handler has to enable the window itself.
  try {
    // The records are copied here, on the calling thread, so later marks or refills do not reach
    // the worker. The context and the engine are captured as plain pointers and must stay valid
    // until the thread ends.
    worker_ = std::thread([context, core, records = settings::SharedLanguageList().Copy(),
                           self = std::weak_ptr<ZmBehav_SettingsLanguages*>(self_)] {
      const DWORD result = InstallLanguages(*core, records);
      context->Tasks().PostToGui([self, result] {
        if (const std::shared_ptr<ZmBehav_SettingsLanguages*> behaviour = self.lock()) {
          (*behaviour)->OnInstallFinished(result);
        }
      });
      // Sent after the task is posted, so the task is already queued when the message arrives.
      context->PostToTrayWindow(WM_KICKIDLE);
    });
  } catch (const std::system_error&) {
    ::EnableWindow(window, TRUE);
    ShowInstallError(ERROR_NOT_ENOUGH_MEMORY);
  }
}

void ZmBehav_SettingsLanguages::OnInstallFinished(DWORD result) {
  // The join also makes InstallRunning answer false again, which allows the next installation.
  if (worker_.joinable()) {
    worker_.join();
  }
  ReturnToWindow();
  if (result == ERROR_SUCCESS) {
    if (attached_ && element_.is_valid()) {
      // Posted with the reason that handle_event looks for, so the refill happens there once the
      // event is delivered.
      element_.post_event(kGroupNotificationEvent, kLanguagesRefillReason);
    }
  } else if (result != kLanguagesInstallCancelled) {
    ShowInstallError(result);
  }
}

// The window is enabled first because a disabled window cannot take the keyboard focus. After a
// detach there is no element to find the window by, and nothing happens.
void ZmBehav_SettingsLanguages::ReturnToWindow() {
  if (!attached_ || !element_.is_valid()) {
    return;
  }
  const HWND window = element_.get_element_hwnd(true);
  if (window == nullptr) {
    return;
  }
  ::EnableWindow(window, TRUE);
  ::SetForegroundWindow(window);
  ::SetFocus(window);
}

void ZmBehav_SettingsLanguages::ShowInstallError(DWORD result) {
  const std::u16string errorText = htmlui::ErrorTextOf(result);
  const std::u16string text =
      FormatCheckedW(htmlui::LanguageString(kInstallFailedText), std::u16string_view(errorText));
  ZmHtmMessageBox(text.c_str(), MB_OK, 0, false, nullptr);
}
