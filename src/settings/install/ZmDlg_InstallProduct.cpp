/*
 * Drives the installation page on the UI thread while a worker thread does the blocking work. The
 * page either asks first or starts the worker at once; the worker's posted messages then arrive in
 * WindowProc, which moves the page from progress to result. Between the threads only the atomic
 * cancel flag changes while the worker runs. The worker counts as running until it is joined, so
 * the handler of its last message must join it before the dialog can be closed.
 */
#include "settings/install/ZmDlg_InstallProduct.h"

#include <system_error>
#include <utility>

#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/install/RunningInstallations.h"
#include "suite/util/CZemroUtil.h"
#include "win32/MessageQueue.h"

namespace {

constexpr UINT kDialogFlags = 131;
constexpr UINT kDownloadingText = 567;

}  // namespace

ZmDlg_InstallProduct::ZmDlg_InstallProduct(std::u16string downloadUrl, std::u16string expectedSha256,
                                           InstallServices services)
    : ZmHtm_Dialog(kDialogFlags), request_{std::move(downloadUrl), std::move(expectedSha256)}, services_(services) {}

ZmDlg_InstallProduct::~ZmDlg_InstallProduct() {
  // The flag is set before the join so that a download can stop early. An installer already
  // started is still waited for to its end, and destroying a joinable std::thread would terminate
  // the program.
  cancelRequested_ = true;
  if (worker_.joinable()) {
    worker_.join();
  }
}

LRESULT ZmDlg_InstallProduct::OnDocumentComplete(UINT uid) {
  if (askFirst) {
    Show(u"ask", true);
    Show(u"yes", true);
    Show(u"no", true);
    SetIcon(u"question");
  } else if (!StartWorker()) {
    // Without a worker no message would ever bring the page to its final state, so the dialog ends
    // here.
    EndWith(IDOK);
  }
  return ZmHtm_Dialog::OnDocumentComplete(uid);
}

bool ZmDlg_InstallProduct::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb != nullptr && *verb == u"btn_close") {
    // This stays true after the thread's function has returned, until OnDownloaded or OnFinished
    // has joined it.
    if (WorkerRunning()) {
      RequestCancel();
    } else {
      EndWith(IDOK);
    }
    return true;
  }
  return ZmHtm_Dialog::HandleHtmlCommand(command);
}

LRESULT ZmDlg_InstallProduct::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // These messages are posted by the worker and the pipe's thread but handled here on the UI
  // thread, so the page's elements are never touched from the others.
  switch (message) {
    case settings::kInstallStarted:
      OnStarted();
      return 0;
    case settings::kInstallProgress:
      OnProgress(wParam);
      return 0;
    case settings::kInstallDownloaded:
      OnDownloaded(wParam != 0);
      return 0;
    case settings::kInstallFinished:
      OnFinished(wParam != 0);
      return 0;
    default:
      return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
  }
}

void ZmDlg_InstallProduct::OnOK() {
  if (WorkerRunning()) {
    RequestCancel();
    return;
  }
  ZmHtm_Dialog::OnOK();
}

void ZmDlg_InstallProduct::OnCancel() {
  if (WorkerRunning()) {
    RequestCancel();
    return;
  }
  ZmHtm_Dialog::OnCancel();
}

void ZmDlg_InstallProduct::OnCommandYes(ZmHtm_Command&) {
  Show(u"ask", false);
  Show(u"yes", false);
  Show(u"no", false);
  if (!StartWorker()) {
    EndWith(IDOK);
  }
}

void ZmDlg_InstallProduct::OnCommandNo(ZmHtm_Command&) {
  // A "no" that arrives after the worker has started is ignored.
  if (!WorkerRunning()) {
    EndWith(IDOK);
  }
}

void ZmDlg_InstallProduct::OnCommandCancel(ZmHtm_Command&) { RequestCancel(); }

bool ZmDlg_InstallProduct::StartWorker() {
  // Assigning to a joinable std::thread would terminate the program, so a second start keeps the
  // worker that already runs.
  if (WorkerRunning()) {
    return true;
  }
  try {
    // The window handle is read here on the UI thread and handed over by value.
    worker_ = std::thread([this, dialog = GetHwnd()] { RunWorker(dialog); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Only the request, the cancel flag and the window's handle are shared with the dialog. Without the engine
// the download fails at once, so the page can be closed.
void ZmDlg_InstallProduct::RunWorker(HWND dialog) {
  // Declared first and therefore destroyed last: the installation counts as running until the
  // installer's file and folder have been cleaned up.
  const settings::RunningInstallation running;
  const settings::InstallMessenger tell = [dialog](UINT message, WPARAM wParam) {
    PostMessageW(dialog, message, wParam, 0);
  };
  if (services_.core == nullptr || services_.util == nullptr) {
    tell(settings::kInstallStarted, 0);
    tell(settings::kInstallDownloaded, 0);
    return;
  }
  settings::RunInstallation(*services_.core, *services_.util, request_, cancelRequested_, tell);
}

void ZmDlg_InstallProduct::JoinWorker() {
  if (worker_.joinable()) {
    worker_.join();
  }
}

void ZmDlg_InstallProduct::RequestCancel() {
  // Nothing is interrupted directly: the pipe's next reply carries the stop to the downloader.
  // Disabling the button shows that the request was taken.
  cancelRequested_ = true;
  Enable(u"cancel", false);
}

void ZmDlg_InstallProduct::OnStarted() {
  SetIcon(u"progress");
  Show(u"downloading", true);
  Enable(u"close", false);
  Show(u"cancel", true);
}

void ZmDlg_InstallProduct::OnProgress(WPARAM percentage) {
  htmlayout::dom::element downloading = GetElementW(u"downloading");
  if (downloading.is_valid()) {
    const std::u16string text =
        crt::FormatW(htmlui::LanguageString(kDownloadingText).c_str(), static_cast<int>(percentage));
    downloading.set_text(text.c_str(), text.size());
    downloading.update();
  }
}

void ZmDlg_InstallProduct::OnDownloaded(bool verified) {
  Show(u"downloading", false);
  // The installer is about to run and no longer looks at the cancel flag, so the button is
  // disabled. Joining here would block the page until the installer ends; kInstallFinished is
  // still to come.
  if (verified) {
    Show(u"installing", true);
    Enable(u"cancel", false);
    return;
  }
  // No further message follows a failed download. A failed check, a cancelled download and a pipe
  // failure also arrive here and show the same result.
  JoinWorker();
  ShowFinalState(u"fail", u"result_dwnd");
}

void ZmDlg_InstallProduct::OnFinished(bool succeeded) {
  JoinWorker();
  Show(u"installing", false);
  ShowFinalState(succeeded ? u"ok" : u"fail", succeeded ? u"result_ok" : u"result_inst");
}

void ZmDlg_InstallProduct::ShowFinalState(const char16_t* icon, const char16_t* result) {
  Show(u"cancel", false);
  // Undoes the disabling in OnStarted; the callers have joined the worker by now, so closing
  // really ends the dialog.
  Enable(u"close", true);
  Show(u"btn_close", true);
  SetIcon(icon);
  Show(result, true);
}

void ZmDlg_InstallProduct::Show(const char16_t* id, bool shown) {
  htmlayout::dom::element element = GetElementW(id);
  if (!element.is_valid()) {
    return;
  }
  if (shown) {
    element.remove_attribute("hidden");
  } else {
    // The attribute's presence hides the element, whatever its value, so showing it means removing
    // the attribute. An id missing from the page is skipped.
    element.set_attribute("hidden", u"");
  }
  element.update();
}

void ZmDlg_InstallProduct::Enable(const char16_t* id, bool enabled) {
  htmlayout::dom::element element = GetElementW(id);
  if (!element.is_valid()) {
    return;
  }
  if (enabled) {
    element.remove_attribute("disabled");
  } else {
    element.set_attribute("disabled", u"");
  }
  element.update();
}

void ZmDlg_InstallProduct::SetIcon(const char16_t* icon) {
  htmlayout::dom::element image = GetElementW(u"image");
  if (image.is_valid()) {
    image.set_attribute("icon", icon);
    image.update();
  }
}
