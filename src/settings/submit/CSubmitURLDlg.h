#pragma once

// The older resource dialog that reports a false positive: the user describes the file, agrees to send it,
// and may try again when sending fails.

#include <string>

#include "crt/WinTypes.h"
#include "mfc/CDialog.h"
#include "settings/submit/SubmitRequest.h"

class ZmAppContext;

class CSubmitURLDlg : public CDialog {
 public:
  // The request outlives the dialog; its result is set to 0 here. The report goes to `application`'s engine.
  CSubmitURLDlg(ZmAppContext& application, settings::SubmitRequest& request, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  afx_msg void OnPaint();
  afx_msg LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);
  afx_msg void OnAgreeClicked();

  DECLARE_MESSAGE_MAP()

 private:
  std::u16string ItemText(int id) const;
  bool IsChecked(int id) const;
  void EnableOk();
  // The engine's answer.
  DWORD Send(const std::u16string& email, const std::u16string& description);

  ZmAppContext& application_;
  settings::SubmitRequest& request_;
  HICON icon_ = nullptr;
};
