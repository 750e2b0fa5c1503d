/*
 * Turns plain request data from the tray window into dialogs, popups and message boxes, and gives
 * the results back as numbers. RunRequestedDialog picks a dialog class by kind, then either leaves
 * it to its own window (modeless) or keeps it until the modal run ends. The settings and
 * count-down dialogs live on the stack and are modal, so those calls return only once the dialog
 * has closed. The main window is reached through a reference to its owner's unique_ptr, so each
 * call sees whether the object exists at that moment.
 */
#include "app/object/AppTrayRequests.h"

#include <memory>
#include <string>

#include "app/base/runtime/ProductState.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/LanguageSwitch.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/Utf.h"
#include "firewall/ui/questions/ZfwDlg_NetworkDetected.h"
#include "firewall/ui/questions/ZfwDlg_Question.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_DlgCountDown.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"
#include "modules/UniqueModule.h"
#include "notify/alerts/AlertTray.h"
#include "notify/core/UiExtensionEventPopup.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "notify/toasters/ZmChromeInstalationPopup.h"
#include "notify/toasters/ZmOnlinePopupVpsUpdated.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "settings/SettingsPasswordGate.h"
#include "settings/ZmDlg_Consent.h"
#include "suite/base/Base.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "win32/Window.h"

namespace {

constexpr UINT kRequestedDialogFlags = 0x81;
constexpr UINT kModelessPageFlags = 131;
constexpr int32_t kVpsUpdatedRemoteKind = 3;
constexpr int32_t kBrowserInstallRemoteKind = 19;
constexpr DWORD kOnSecureDesktop = 1;
constexpr INT_PTR kScreenSaverSettingsConfirmed = 1;

std::u16string RemoteAssistanceLibraryPath() {
  UIApp* application = UIApp::Current();
  return (application != nullptr ? application->GetProgramFolder() : std::u16string()) + u"\\kdwZra.dll";
}

// The request carries pointers as plain integers, and the kind alone says what each one points to.
// The cast checks nothing, so the sender must fill the fields to match the kind and keep the
// objects alive while the dialog uses them.
template <typename Pointer>
Pointer ValueAs(INT_PTR value) {
  return reinterpret_cast<Pointer>(value);
}

std::unique_ptr<ZmHtm_Dialog> MakeRequestedDialog(const TrayDialogRequest& request, ZmAppContext& context) {
  switch (request.kind) {
    case kTrayDialogPlain:
      return std::make_unique<ZmHtm_Dialog>(kRequestedDialogFlags, nullptr);
    case kTrayDialogAlert:
    case kTrayDialogAlertOther:
      return std::make_unique<ZmDlg_Alert>(context, static_cast<int32_t>(request.first), ValueAs<void*>(request.second),
                                           ValueAs<AlertTexts*>(request.third));
    case kTrayDialogRemoteContent:
      // Only the low byte of `third` is read as the flag: 1 gives true, while 0x100 gives false
      // because its low byte is 0.
      return std::make_unique<ZmHtm_DlgRemoteContent>(ValueAs<LPCWSTR>(request.first), ValueAs<LPCWSTR>(request.second),
                                                      static_cast<BYTE>(request.third) != 0, kRequestedDialogFlags,
                                                      request.fourth);
    case kTrayDialogFirewallQuestion:
      return std::make_unique<ZfwDlg_Question>(context, ValueAs<ZfwQuestion*>(request.first),
                                               ValueAs<const ZfwAppInfo*>(request.second));
    case kTrayDialogNetworkDetected:
      return std::make_unique<ZfwDlg_NetworkDetected>(context, ValueAs<ZfwNetworkProfile*>(request.first),
                                                      ValueAs<int32_t*>(request.second));
    // An unknown kind gives null, which RunRequestedDialog answers with 0 without showing
    // anything.
    default:
      return nullptr;
  }
}

// The unique_ptr owns the dialog until the page has been created, so a failed CreatePage frees it
// on return and answers 0. After success the answer is the window handle.
LRESULT RunModeless(std::unique_ptr<ZmHtm_Dialog> dialog, LPCWSTR page) {
  dialog->destroyOnClose = true;
  dialog->deleteAfterDestroy = true;
  if (!dialog->CreatePage(page, kModelessPageFlags)) {
    return 0;
  }
  // The window deletes its object when it is destroyed.
  ZmHtm_Dialog* shown = dialog.release();
  shown->ShowWindow(SW_SHOWNORMAL);
  return reinterpret_cast<LRESULT>(shown->GetSafeHwnd());
}

// Tells its window once it has one, so that a further request can bring it forward.
class CleanupSettingsDialog final : public ZmDlg_Settings {
 public:
  // The callback is kept as a reference, not copied, so it must outlive the dialog. The modal run
  // in RunBrowserCleanupSettings ensures that, as the caller's function stays alive until the call
  // returns.
  CleanupSettingsDialog(FrameHost& host, const std::function<void(HWND)>& opened)
      : ZmDlg_Settings(&host, u"settings_global", nullptr, nullptr, nullptr), opened_(opened) {}

  BOOL OnInitDialog() override {
    const BOOL result = ZmDlg_Settings::OnInitDialog();
    // Called from here because DoModalPage does not return until the dialog closes, which would be
    // too late for the caller to learn the handle.
    opened_(GetSafeHwnd());
    return result;
  }

 private:
  const std::function<void(HWND)>& opened_;
};

}  // namespace

UsageTracker& AppTrayRequests::Tracker() { return ui_; }

std::shared_ptr<ZmToasterFactory> AppTrayRequests::RemoteToasterFactory(int32_t remoteKind) {
  switch (remoteKind) {
    case kVpsUpdatedRemoteKind:
      return ZmOnlinePopupVpsUpdated::GetFactory(visitorDigests_, context_);
    case kBrowserInstallRemoteKind:
      return ZmChromeInstalationPopup::GetFactory();
    default:
      return GetPopupWithChildFrameFactory();
  }
}

// The meaning of the result depends on the request: a modeless dialog answers with its window
// handle, a modal one with its dialog result. A 0 also stands for a dialog that could not be made,
// so callers can't tell that from a modal result of 0.
LRESULT AppTrayRequests::RunRequestedDialog(const TrayDialogRequest& request) {
  std::unique_ptr<ZmHtm_Dialog> dialog = MakeRequestedDialog(request, context_);
  if (dialog == nullptr) {
    return 0;
  }
  if (request.modal == 0) {
    return RunModeless(std::move(dialog), request.page);
  }
  return static_cast<LRESULT>(dialog->DoModalPage(request.page));
}

int32_t AppTrayRequests::RunCountDownDialog(const std::u16string& html, int32_t dialogId, int32_t countDownButton,
                                            int32_t countDownSeconds, std::u16string& resultText) {
  // The seconds serve twice: 30 turns the count-down on and sets its length, while 0 turns it off.
  ZmHtm_DlgCountDown dialog(static_cast<UINT>(countDownButton), countDownSeconds != 0, static_cast<UINT>(dialogId),
                            nullptr, countDownSeconds);
  // The page is passed as UTF-8 bytes with a byte count, which differs from the UTF-16 length once
  // the text leaves ASCII. `bytes` must live until the modal call ends.
  const std::string bytes = crt::Utf16ToUtf8(html);
  const auto result =
      static_cast<int32_t>(dialog.DoModalHtml(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
  // Read after the modal run, since the values are gathered while the dialog is open, and before
  // the dialog object goes out of scope.
  resultText = dialog.GetGatheredValues();
  return result;
}

void AppTrayRequests::RunBrowserCleanupSettings(const std::function<void(HWND)>& opened) {
  CleanupSettingsDialog dialog(frames_, opened);
  dialog.DoModalPage(u"IDR_HTM_DIALOG_SETTINGS_PLUGIN_CLEANUP");
}

LRESULT AppTrayRequests::ShowRequestedMessageBox(const MessageBoxRequest& request) {
  return ZmHtmMessageBox(request.text != nullptr ? request.text : u"", request.type, request.countDownButton,
                         request.countDown != 0, request.owner);
}

bool AppTrayRequests::RunScreenSaverSettings() {
  ZmDlg_Settings dialog(&frames_, u"settings_task_ssaver", nullptr, u"settings_scan", nullptr);
  // Any result other than 1 counts as not confirmed, a failure to show the dialog included.
  return dialog.DoModalPage(u"IDR_HTM_DIALOG_SETTINGS_SSAVER") == kScreenSaverSettingsConfirmed;
}

LRESULT AppTrayRequests::AskSettingsPassword(int32_t& answer, int32_t area, bool remember, bool quiet) {
  // The `::` is needed: the bare name would find this member instead of the free function. The
  // answer comes back through the pointer, apart from the returned result.
  return static_cast<LRESULT>(::AskSettingsPassword(context_, &answer, static_cast<UINT>(area), remember, quiet));
}

LRESULT AppTrayRequests::AskConsentOnSecureDesktop(ZmConsentRequest* request) {
  // The engine's request may name the password page, whose password the application checks.
  if (request != nullptr && request->application == nullptr) {
    request->application = &context_;
  }
  return static_cast<LRESULT>(CallOnSecureDesktop(&ConsentDialogCallback, request, kOnSecureDesktop));
}

// The library makes its viewer window inside the call, on this thread, which owns it from then on.
LRESULT AppTrayRequests::StartRemoteAssistanceViewer() {
  const auto* assistance =
      dynamic_cast<const ZmBehav_RemoteAssistance*>(services_.FindBehavior(kRemoteAssistanceBehavior));
  // The cast gives null both when no behaviour is registered under the name and when the one found
  // is of another type; the viewer is not started in either case.
  if (assistance == nullptr) {
    return 0;
  }
  // With this flag the loader looks for the library's own dependencies in the library's folder
  // rather than in the folder of the program.
  const modules::UniqueModule library(
      LoadLibraryExW(RemoteAssistanceLibraryPath().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  const auto start =
      library ? reinterpret_cast<ZraStartVncClientProc>(GetProcAddress(library.get(), zra::kStartVncClientProcExport))
              : nullptr;
  // A library that did not load and an export that was not found both end here as null, and the
  // result is 0 just as after a start. Callers therefore learn nothing about success from it.
  if (start != nullptr) {
    start(assistance->ViewerStartValue());
  }
  return 0;
}

// Gives -1 when no popup could be made from the event, and 0 once it was handed to the popup sink,
// whether it is shown now or queued. `event` must point to an engine::UiExtensionEvent, as the
// cast does not check it.
LRESULT AppTrayRequests::ShowUiExtensionEvent(const void* event, ZmPopupEventHandler& handler) {
  const auto request = notify::MakeUiExtensionPopup(
      *static_cast<const engine::UiExtensionEvent*>(event), handler,
      [](int32_t element, std::u16string& address) { return BuildIpmRequestUrl(address, element) == 0; },
      GetPopupWithChildFrameFactory());
  if (request == nullptr) {
    return -1;
  }
  popups_.ShowOrQueue(*request);
  return 0;
}

void AppTrayRequests::RefreshProductState() {
  // Without an engine the product state is left as it was, not cleared.
  if (IZemroCore* core = context_.Core()) {
    context_.Product().Refresh(*core);
  }
}

int32_t AppTrayRequests::UiLanguage() { return static_cast<int32_t>(htmlui::UiLanguageId()); }

void AppTrayRequests::SetUiLanguage(int32_t language) { htmlui::SetUiLanguageId(static_cast<DWORD>(language)); }

bool AppTrayRequests::LoadLanguageResources(int32_t language) { return languages_.Load(language); }

MainWindowState AppTrayRequests::MainWindow() {
  const Zm5_MainWnd* window = mainWindow_.get();
  // The object may exist before its window does, and the window before its page has a root
  // element. All three must be there for the window to count; otherwise the answer is kNone rather
  // than kHidden.
  if (window == nullptr || window->GetSafeHwnd() == nullptr || !window->GetRootElement().is_valid()) {
    return MainWindowState::kNone;
  }
  return window->IsWindowVisible() ? MainWindowState::kVisible : MainWindowState::kHidden;
}

void AppTrayRequests::ReloadMainWindow(bool now) {
  Zm5_MainWnd* window = mainWindow_.get();
  // The main window is made after this object and gone before it, so a request can arrive while
  // there is none; it is then dropped, not remembered.
  if (window == nullptr) {
    return;
  }
  if (now) {
    window->RefreshTitle();
  } else {
    window->ReloadAtNextShow();
  }
}
