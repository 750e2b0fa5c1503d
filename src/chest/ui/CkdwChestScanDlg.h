#pragma once

// The chest scan's dialog: it starts the scan's worker, shows the file being scanned and hands every detection
// name the chest took to the list. Cancel asks the worker to stop; the dialog ends once the worker has ended, so
// nothing the worker uses goes before it.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "chest/ui/ChestScanContext.h"
#include "crt/WinTypes.h"
#include "mfc/CDialog.h"
#include "mfc/CEdit.h"

class CkdwChestScanDlg : public CDialog {
 public:
  // Runs on the UI thread for each Virus value the chest took, while the dialog exists.
  using ResultSink = std::function<void(const ChestScanResult& result)>;

  CkdwChestScanDlg(std::shared_ptr<ChestScanContext> context, HWND mainWindow, ResultSink onResult);
  ~CkdwChestScanDlg() override;
  CkdwChestScanDlg(const CkdwChestScanDlg&) = delete;
  CkdwChestScanDlg& operator=(const CkdwChestScanDlg&) = delete;

  // -1 without the language module's template.
  INT_PTR DoModal() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg LRESULT OnScanFile(WPARAM unused, LPARAM path);
  afx_msg LRESULT OnScanResult(WPARAM unused, LPARAM result);
  afx_msg LRESULT OnScanEnded(WPARAM unused, LPARAM unused2);

  DECLARE_MESSAGE_MAP()

 private:
  void ShowCurrentFile(const std::u16string& path);
  void SendWaitText(const std::u16string& text) const;
  void StopWorker();

  std::shared_ptr<ChestScanContext> context_;
  HWND mainWindow_;
  ResultSink onResult_;
  CEdit field_;
  std::thread worker_;
  bool hasTemplate_ = false;
};
