#pragma once

// The product installation dialog: asks first when the opener wants it, then downloads, checks and runs an
// installer on a worker thread of its own while the page shows the progress and the result. The worker and
// the progress pipe reach the dialog only by posted messages. While the worker runs, every way out of the
// dialog (Escape, Alt+F4, "close", "btn_close") only asks it to stop: the dialog ends after the worker.

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "settings/install/InstallWorker.h"

inline constexpr std::u16string_view kInstallProductPage = u"IDR_HTM_DIALOG_INSTALL_PRODUCT";

// What the worker downloads through and checks with, the opener's taken on the UI thread; without an engine the
// download fails at once.
struct InstallServices {
  IZemroCore* core = nullptr;
  CZemroUtil* util = nullptr;
};

class ZmDlg_InstallProduct : public ZmHtm_Dialog {
 public:
  ZmDlg_InstallProduct(std::u16string downloadUrl, std::u16string expectedSha256, InstallServices services);
  // Stops and waits for a worker that still runs.
  ~ZmDlg_InstallProduct() override;
  ZmDlg_InstallProduct(const ZmDlg_InstallProduct&) = delete;
  ZmDlg_InstallProduct& operator=(const ZmDlg_InstallProduct&) = delete;

  LRESULT OnDocumentComplete(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnCommandYes(ZmHtm_Command& command) override;
  void OnCommandNo(ZmHtm_Command& command) override;
  void OnCommandCancel(ZmHtm_Command& command) override;

  bool WorkerRunning() const { return worker_.joinable(); }
  bool CancelRequested() const { return cancelRequested_; }

  // Set by the opener before the page is shown: the question "ask" comes first.
  bool askFirst = false;

 private:
  // False when the thread could not be made.
  bool StartWorker();
  void RunWorker(HWND dialog);
  // The worker has sent its last message and only lets go of the file: waiting for it is short.
  void JoinWorker();
  void RequestCancel();
  void OnStarted();
  void OnProgress(WPARAM percentage);
  void OnDownloaded(bool verified);
  void OnFinished(bool succeeded);
  void ShowFinalState(const char16_t* icon, const char16_t* result);
  void Show(const char16_t* id, bool shown);
  void Enable(const char16_t* id, bool enabled);
  void SetIcon(const char16_t* icon);

  const settings::InstallRequest request_;
  const InstallServices services_;
  std::atomic<bool> cancelRequested_{false};
  std::thread worker_;
};
