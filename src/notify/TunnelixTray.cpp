/*
 * Keeps a notification-area icon in step with the VPN's state. Create fills in the icon record,
 * ShowIcon adds the icon, loads its pictures and starts the timer, and HideIcon stops the timer
 * and removes the icon. The state arrives in two ways, pushed by an engine event or polled by the
 * timer. Both paths store it in shownState_ and repaint through RefreshIcon, which relies on the
 * pictures ShowIcon loaded.
 */
#include "notify/TunnelixTray.h"

#include <cstring>

#include "engine/interfaces/IZemroCore.h"
#include "mfc/MessageMap.h"
#include "notify/HiddenWindowClass.h"
#include "notify/NotifyIconText.h"
#include "notify/TrayWindowMessages.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

BEGIN_MESSAGE_MAP(TunnelixTray, CWnd)
ON_MESSAGE(WM_ZM_ENGINE_EVENT, OnEngineEvent)
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr const char16_t* kWindowClass = u"kdw_zm_tunnelix_tray_icon_wndclass";
constexpr const char16_t* kWindowTitle = u"TunnelixTrayIcon";

constexpr UINT kDisconnectedIconId = 200;
constexpr UINT kConnectedIconId = 201;
constexpr UINT kFirstFrameIconId = 202;
constexpr UINT kConnectedTooltip = 61307;
constexpr UINT kNotConnectedTooltip = 61308;
constexpr UINT kConnectingTooltip = 61309;
constexpr UINT kDisconnectingTooltip = 61310;

}  // namespace

TunnelixTray::TunnelixTray(TrayCommandSink& sink) : sink_(sink) { InitMembers(); }

// The icon goes before the window, because the icon record may name this window as the receiver of
// its messages.
TunnelixTray::~TunnelixTray() {
  HideIcon();
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

void TunnelixTray::InitMembers() {
  notifyData_ = NOTIFYICONDATAW{};
  connectedIcon_ = disconnectedIcon_ = transitionIcon_ = nullptr;
  shownState_ = kDisconnected;
  iconHidden_ = true;
  refreshTimer_ = 0;
}

BOOL TunnelixTray::Create(CWnd* owner, HICON icon) {
  notify::RegisterHiddenWindowClass(kWindowClass);
  CreateEx(0, kWindowClass, kWindowTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
  const HWND ownerWindow = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  notifyData_.cbSize = kNotifyIconDataXpSize;
  notifyData_.hWnd = ownerWindow != nullptr ? ownerWindow : m_hWnd;
  notifyData_.uID = kIconId;
  notifyData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  notifyData_.uCallbackMessage = kCallbackMessage;
  notifyData_.hIcon = icon;
  return TRUE;
}

BOOL TunnelixTray::ShowIcon() {
  notifyData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  // A failed add returns before the hidden flag, the pictures or the timer are touched.
  if (!Shell_NotifyIconW(NIM_ADD, &notifyData_)) {
    return FALSE;
  }
  iconHidden_ = false;
  LoadIcons();
  // A further successful call keeps the running timer instead of starting its period again.
  if (refreshTimer_ == 0) {
    refreshTimer_ = SetTimer(kRefreshTimer, kRefreshPeriod);
  }
  return TRUE;
}

BOOL TunnelixTray::HideIcon() {
  // The timer stops even if removing the icon fails below. In that case iconHidden_ stays false,
  // so a later call tries the removal again.
  if (refreshTimer_ != 0) {
    KillTimer(refreshTimer_);
    refreshTimer_ = 0;
  }
  if (iconHidden_) {
    return TRUE;
  }
  notifyData_.uFlags = 0;
  if (!Shell_NotifyIconW(NIM_DELETE, &notifyData_)) {
    return FALSE;
  }
  iconHidden_ = true;
  return TRUE;
}

void TunnelixTray::LoadIcons() {
  connectedIcon_ = sink_.LoadTrayIcon(kConnectedIconId);
  disconnectedIcon_ = sink_.LoadTrayIcon(kDisconnectedIconId);
  transitionIcon_ = sink_.LoadTrayIcon(kFirstFrameIconId);
}

LRESULT TunnelixTray::OnEngineEvent(WPARAM code, LPARAM value) {
  if (code == kEngineEventTunnelixState) {
    // A pushed state repaints even when it equals the shown one, unlike a polled state.
    shownState_ = static_cast<int32_t>(value);
    RefreshIcon();
  }
  return 0;
}

void TunnelixTray::OnTimer(UINT_PTR id) {
  IZemroCore* core = sink_.EngineCore();
  if (id != kRefreshTimer || core == nullptr) {
    return;
  }
  BYTE record[kTunnelixStatusRecordSize] = {};
  // An unreadable status leaves the shown state as it is.
  if (core->GetTunnelixStatus(record, sizeof record) != 0) {
    return;
  }
  int32_t state = 0;
  // The state is the first four bytes of the status record.
  std::memcpy(&state, record, sizeof state);
  if (state != shownState_) {
    shownState_ = state;
    RefreshIcon();
  }
}

// Starts from the disconnected picture and text, so a state outside the other three falls back to
// them. State 4 shows the transition picture with text 61309, and state 5 the same picture with
// text 61310.
void TunnelixTray::RefreshIcon() {
  UINT tooltip = kNotConnectedTooltip;
  notifyData_.hIcon = disconnectedIcon_;
  if (shownState_ == kConnected) {
    notifyData_.hIcon = connectedIcon_;
    tooltip = kConnectedTooltip;
  } else if (shownState_ == kConnecting || shownState_ == kDisconnecting) {
    notifyData_.hIcon = transitionIcon_ != nullptr ? transitionIcon_ : disconnectedIcon_;
    tooltip = shownState_ == kConnecting ? kConnectingTooltip : kDisconnectingTooltip;
  }
  notify::CopyNotifyIconText(notifyData_.szTip, sink_.LoadTrayText(tooltip));
  // Only the picture and the tip are marked as valid, so the callback message set when the icon
  // was added stays in force. The shell finds the icon by hWnd and uID, which must not change in
  // between.
  notifyData_.uFlags = NIF_ICON | NIF_TIP;
  Shell_NotifyIconW(NIM_MODIFY, &notifyData_);
}
