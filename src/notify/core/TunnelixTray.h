#pragma once

// The VPN's own icon in the notification area, beside the program's: a hidden window that holds the icon,
// shows the VPN's connection state in its picture and tooltip (animated while the VPN connects or
// disconnects), looks at the state again every five minutes while the icon is shown, and offers the VPN's
// menu: connect, disconnect and open the VPN page.

#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "mfc/CWnd.h"
#include "shell/NotificationArea.h"

class IZemroCore;

// What the VPN's tray window needs of the application.
class TunnelixTrayHost {
 public:
  virtual ~TunnelixTrayHost() = default;
  // Null when the program has no engine.
  virtual IZemroCore* EngineCore() = 0;
  // The resource of that id from the language module, else the program's own; null or empty when neither has
  // it. The caller destroys the icon and the menu it gets.
  virtual HICON LoadVpnIcon(UINT id) = 0;
  virtual std::u16string LoadVpnText(UINT id) = 0;
  virtual HMENU LoadVpnMenu(UINT id) = 0;
  // Runs the text as a parsed command without a window.
  virtual void RunVpnCommand(const std::u16string& command) = 0;
  // Shows and activates the main window; nothing when there is none.
  virtual void ShowMainWindow() = 0;
};

class TunnelixTray : public CWnd {
 public:
  static constexpr UINT kIconId = 1214;
  static constexpr UINT kCallbackMessage = 0x8404;
  static constexpr UINT kMenuId = 1214;
  static constexpr UINT kStartCommand = 0x800A;
  static constexpr UINT kStopCommand = 0x800B;
  static constexpr UINT kOpenCommand = 0x8011;
  static constexpr UINT_PTR kAnimationTimer = 10035;
  static constexpr UINT kAnimationPeriod = 500;
  static constexpr UINT_PTR kRefreshTimer = 10038;
  static constexpr UINT kRefreshPeriod = 300000;

  explicit TunnelixTray(TunnelixTrayHost& host);
  ~TunnelixTray() override;
  TunnelixTray(const TunnelixTray&) = delete;
  TunnelixTray& operator=(const TunnelixTray&) = delete;

  // Clears the icon's record: no icon shown, the state disconnected, no timers.
  void InitMembers();
  using CWnd::Create;
  // Registers the class and makes the hidden window; the icon's messages go to the owner's window when it
  // has one, else to this window. The icon is not added yet. Answers TRUE.
  BOOL Create(CWnd* owner, HICON icon);
  // Adds the icon, loads its pictures and starts looking at the state every five minutes; FALSE when the icon
  // cannot be added.
  BOOL ShowIcon();
  BOOL HideIcon();
  // The icon's mouse events: 0 for another icon id, else 1.
  LRESULT OnTrayNotification(WPARAM iconId, LPARAM mouseMessage);
  // Enables the menu's items as the VPN's state allows and makes the first item the default.
  void AdjustMenu(HMENU menu);
  bool IsIconHidden() const { return iconHidden_; }
  int32_t ShownState() const { return shownState_; }

 protected:
  afx_msg LRESULT OnEngineEvent(WPARAM code, LPARAM value);
  afx_msg LRESULT OnIconCallback(WPARAM iconId, LPARAM mouseMessage);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnStart();
  afx_msg void OnStop();
  afx_msg void OnOpen();

  DECLARE_MESSAGE_MAP()

 private:
  // The picture and tooltip of the shown state.
  void RefreshIcon();
  void LoadIcons();
  void DestroyIcons();
  HICON LoadIconCopy(UINT id);
  void AdvanceFrame();
  void LookAtState();
  void StartAnimation();
  void StopAnimation();
  LRESULT ShowMenu();

  TunnelixTrayHost& host_;
  NOTIFYICONDATAW notifyData_;
  std::vector<HICON> frames_;
  size_t frameIndex_ = 0;
  HICON connectedIcon_ = nullptr;
  HICON disconnectedIcon_ = nullptr;
  int32_t shownState_ = 0;
  bool iconHidden_ = true;
  UINT_PTR animationTimer_ = 0;
  UINT_PTR refreshTimer_ = 0;
};
