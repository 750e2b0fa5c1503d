#pragma once

// The VPN's own icon in the notification area, beside the program's: a hidden window that holds the icon,
// shows the VPN's connection state in its picture and tooltip, and looks at the state again every five
// minutes while the icon is shown.

#include <string>

#include "crt/WinTypes.h"
#include "mfc/CWnd.h"
#include "notify/CSystemTray.h"
#include "shell/NotificationArea.h"

class TunnelixTray : public CWnd {
 public:
  static constexpr UINT kIconId = 1214;
  static constexpr UINT kCallbackMessage = 0x8404;
  static constexpr UINT_PTR kRefreshTimer = 10038;
  static constexpr UINT kRefreshPeriod = 300000;
  // The VPN's connection states as the engine reports them.
  static constexpr int32_t kDisconnected = 2;
  static constexpr int32_t kConnected = 3;
  static constexpr int32_t kConnecting = 4;
  static constexpr int32_t kDisconnecting = 5;

  // `sink` gives the engine and the icons and texts of the language module.
  explicit TunnelixTray(TrayCommandSink& sink);
  ~TunnelixTray() override;
  TunnelixTray(const TunnelixTray&) = delete;
  TunnelixTray& operator=(const TunnelixTray&) = delete;

  // Clears the icon's record: no icon shown, the state disconnected.
  void InitMembers();
  using CWnd::Create;
  // Registers the class and makes the hidden window; the icon's messages go to the owner's window when it
  // has one, else to this window. The icon is not added yet. Answers TRUE.
  BOOL Create(CWnd* owner, HICON icon);
  // Adds the icon and starts looking at the state every five minutes; FALSE when the icon cannot be added.
  BOOL ShowIcon();
  BOOL HideIcon();
  bool IsIconHidden() const { return iconHidden_; }
  int32_t ShownState() const { return shownState_; }

 protected:
  afx_msg LRESULT OnEngineEvent(WPARAM code, LPARAM value);
  afx_msg void OnTimer(UINT_PTR id);

  DECLARE_MESSAGE_MAP()

 private:
  void LoadIcons();
  // The picture and tooltip of the shown state.
  void RefreshIcon();

  TrayCommandSink& sink_;
  NOTIFYICONDATAW notifyData_;
  HICON connectedIcon_ = nullptr;
  HICON disconnectedIcon_ = nullptr;
  // The first frame of the picture shown while the VPN connects or disconnects.
  HICON transitionIcon_ = nullptr;
  int32_t shownState_ = kDisconnected;
  bool iconHidden_ = true;
  UINT_PTR refreshTimer_ = 0;
};
