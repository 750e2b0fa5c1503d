#pragma once

// The remote-control settings: whether the program is connected to the user's account (and to which address),
// and the switch of remote control, which cannot be turned on without an account.

#include "app/frame/ZmDlg_Settings.h"

class RemoteAssistanceHost;

inline constexpr char16_t kZrcSettingsPage[] = u"IDR_HTM_SETTINGS_DIALOG_SETTINGS_ZRC";

class ZmDlg_SettingsZrc : public ZmDlg_Settings {
 public:
  // `messages` shows the program's message box.
  ZmDlg_SettingsZrc(FrameHost* host, RemoteAssistanceHost& messages);

  // With "enable_zrc" checked and no account connection the user is told and the window stays open; otherwise
  // the frame's OK saves the bound values and closes with 1.
  void OnOK() override;
  // Shows "account_on" or "account_off" and fills "account_email".
  LRESULT OnDocumentComplete(UINT uid) override;

 private:
  bool IsAccountConnected();

  RemoteAssistanceHost& messages_;
};
