/*
 * Drives the VPN's notification icon from a hidden window. The state comes in two ways, pushed by
 * engine events and polled by the refresh timer; both store it in shownState_ and let RefreshIcon
 * draw it. The calls to the shell share notifyData_, so each sets uFlags first to say which fields
 * count. Create must come before ShowIcon, because it fills that record and makes the window that
 * the timers run on. Menu commands are handed to the host.
 */
#include "notify/core/TunnelixTray.h"

#include <cstring>
#include <new>

#include "engine/interfaces/IZemroCore.h"
#include "gdi/Images.h"
#include "mfc/MessageMap.h"
#include "notify/core/HiddenWindowClass.h"
#include "notify/core/NotifyIconText.h"
#include "notify/core/TrayWindowMessages.h"
#include "win32/Desktop.h"
#include "win32/Menus.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

BEGIN_MESSAGE_MAP(TunnelixTray, CWnd)
ON_MESSAGE(WM_ZM_ENGINE_EVENT, OnEngineEvent)
ON_MESSAGE(TunnelixTray::kCallbackMessage, OnIconCallback)
ON_WM_TIMER()
ON_COMMAND(TunnelixTray::kStartCommand, OnStart)
ON_COMMAND(TunnelixTray::kStopCommand, OnStop)
ON_COMMAND(TunnelixTray::kOpenCommand, OnOpen)
END_MESSAGE_MAP()

namespace {

constexpr const char16_t* kWindowClass = u"kdw_zm_tunnelix_tray_icon_wndclass";
constexpr const char16_t* kWindowTitle = u"TunnelixTrayIcon";

constexpr UINT kDisconnectedIconId = 200;
constexpr UINT kConnectedIconId = 201;
constexpr UINT kFrameIconIds[] = {202, 203, 204};
constexpr UINT kConnectedTooltip = 61307;
constexpr UINT kNotConnectedTooltip = 61308;
constexpr UINT kConnectingTooltip = 61309;
constexpr UINT kDisconnectingTooltip = 61310;

// AdjustMenu offers no start in these two states, and RefreshIcon draws them like the disconnected
// one.
constexpr int32_t kErrorState = 0;
constexpr int32_t kUnknownState = 1;
constexpr int32_t kDisconnected = engine::kTunnelixDisconnected;
constexpr int32_t kConnected = engine::kTunnelixConnected;
constexpr int32_t kConnecting = engine::kTunnelixConnecting;
constexpr int32_t kDisconnecting = engine::kTunnelixDisconnecting;

// Leaves `state` untouched and answers false without an engine or when the status call fails.
bool ReadState(IZemroCore* core, int32_t& state) {
  engine::_vpnStatus status;
  if (core == nullptr || core->GetTunnelixStatus(reinterpret_cast<BYTE*>(&status), sizeof status) != 0) {
    return false;
  }
  state = status.state;
  return true;
}

UINT Enabled(bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_DISABLED | MF_GRAYED); }

}  // namespace

TunnelixTray::TunnelixTray(TunnelixTrayHost& host) : host_(host) { InitMembers(); }

// The icon leaves the notification area before its pictures are destroyed, and the window goes
// last because HideIcon still needs it to stop the refresh timer.
TunnelixTray::~TunnelixTray() {
  HideIcon();
  DestroyIcons();
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

// Only resets values: it stops no timer and removes no icon, so calling it while either is live
// would lose track of them. It also empties notifyData_, which Create must then fill again.
void TunnelixTray::InitMembers() {
  notifyData_ = NOTIFYICONDATAW{};
  frameIndex_ = 0;
  shownState_ = kDisconnected;
  iconHidden_ = true;
  animationTimer_ = 0;
  refreshTimer_ = 0;
}

BOOL TunnelixTray::Create(CWnd* owner, HICON icon) {
  notify::RegisterHiddenWindowClass(kWindowClass);
  CreateEx(0, kWindowClass, kWindowTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
  const HWND ownerWindow = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  notifyData_.cbSize = kNotifyIconDataXpSize;
  // The shell knows an icon by this window and uID together, so both must stay unchanged from the
  // add to the delete.
  notifyData_.hWnd = ownerWindow != nullptr ? ownerWindow : m_hWnd;
  notifyData_.uID = kIconId;
  notifyData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  notifyData_.uCallbackMessage = kCallbackMessage;
  notifyData_.hIcon = icon;
  return TRUE;
}

BOOL TunnelixTray::ShowIcon() {
  // Set again on each call because HideIcon and the icon updates leave other flags behind.
  notifyData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  if (!Shell_NotifyIconW(NIM_ADD, &notifyData_)) {
    return FALSE;
  }
  iconHidden_ = false;
  LoadIcons();
  if (refreshTimer_ == 0) {
    refreshTimer_ = SetTimer(kRefreshTimer, kRefreshPeriod);
  }
  return TRUE;
}

BOOL TunnelixTray::HideIcon() {
  // The timer stops even when the icon is already hidden or the removal below fails.
  if (refreshTimer_ != 0) {
    KillTimer(refreshTimer_);
    refreshTimer_ = 0;
  }
  if (iconHidden_) {
    return TRUE;
  }
  notifyData_.uFlags = 0;
  // On failure iconHidden_ stays false, so a later call, such as the destructor's, tries again.
  if (!Shell_NotifyIconW(NIM_DELETE, &notifyData_)) {
    return FALSE;
  }
  iconHidden_ = true;
  return TRUE;
}

// The caller owns the copy and must destroy it; the icon the host loaded is released here. Null
// when loading or copying fails.
HICON TunnelixTray::LoadIconCopy(UINT id) {
  const HICON loaded = host_.LoadVpnIcon(id);
  if (loaded == nullptr) {
    return nullptr;
  }
  const HICON copy = CopyIcon(loaded);
  DestroyIcon(loaded);
  return copy;
}

// Handles are cleared after destruction, so a repeated call destroys nothing twice.
void TunnelixTray::DestroyIcons() {
  for (HICON* icon : {&connectedIcon_, &disconnectedIcon_}) {
    if (*icon != nullptr) {
      DestroyIcon(*icon);
      *icon = nullptr;
    }
  }
  for (const HICON frame : frames_) {
    DestroyIcon(frame);
  }
  frames_.clear();
}

void TunnelixTray::LoadIcons() {
  // Releases the earlier set first, so showing the icon again does not leak it.
  DestroyIcons();
  connectedIcon_ = LoadIconCopy(kConnectedIconId);
  disconnectedIcon_ = LoadIconCopy(kDisconnectedIconId);
  // A missing frame is left out rather than shown as no picture.
  for (const UINT id : kFrameIconIds) {
    const HICON frame = LoadIconCopy(id);
    if (frame == nullptr) {
      continue;
    }
    try {
      frames_.push_back(frame);
    } catch (const std::bad_alloc&) {
      // The frame is not yet in frames_, so DestroyIcons would never reach it. Frames stored
      // before it stay usable.
      DestroyIcon(frame);
      break;
    }
  }
}

LRESULT TunnelixTray::OnEngineEvent(WPARAM code, LPARAM value) {
  if (static_cast<AppEvent>(code) == AppEvent::kTunnelixStatus) {
    // Unlike LookAtState, this redraws even for an unchanged state, which puts a running animation
    // back to its first frame.
    shownState_ = static_cast<int32_t>(value);
    RefreshIcon();
  }
  return 0;
}

void TunnelixTray::OnTimer(UINT_PTR id) {
  if (id == kAnimationTimer) {
    AdvanceFrame();
  } else if (id == kRefreshTimer) {
    LookAtState();
  }
}

void TunnelixTray::AdvanceFrame() {
  // Also keeps the modulo below from dividing by zero.
  if (frames_.empty()) {
    return;
  }
  // RefreshIcon shows frame 0, so with three frames the ticks show 1, 2, 0 and so on.
  frameIndex_ = (frameIndex_ + 1) % frames_.size();
  notifyData_.hIcon = frames_[frameIndex_];
  // Only the picture is sent, which leaves the tooltip as RefreshIcon set it.
  notifyData_.uFlags = NIF_ICON;
  Shell_NotifyIconW(NIM_MODIFY, &notifyData_);
}

// A status that cannot be read keeps the state shown.
void TunnelixTray::LookAtState() {
  int32_t state = 0;
  // Redrawing only on a change keeps the poll from restarting an animation under way.
  if (ReadState(host_.EngineCore(), state) && state != shownState_) {
    shownState_ = state;
    RefreshIcon();
  }
}

void TunnelixTray::StartAnimation() {
  // Going from connecting straight to disconnecting keeps the running timer. A failed SetTimer
  // leaves 0, so the next call tries again.
  if (animationTimer_ == 0) {
    animationTimer_ = SetTimer(kAnimationTimer, kAnimationPeriod);
  }
}

void TunnelixTray::StopAnimation() {
  if (animationTimer_ != 0) {
    KillTimer(animationTimer_);
    animationTimer_ = 0;
  }
}

// Sets picture, tooltip and animation together from shownState_, so callers must store the state
// first.
void TunnelixTray::RefreshIcon() {
  UINT tooltip = kNotConnectedTooltip;
  if (shownState_ == kConnected) {
    notifyData_.hIcon = connectedIcon_;
    StopAnimation();
    tooltip = kConnectedTooltip;
  } else if (shownState_ == kConnecting || shownState_ == kDisconnecting) {
    frameIndex_ = 0;
    // Without frames the disconnected picture stands still, while the tooltip still tells
    // connecting from disconnecting.
    notifyData_.hIcon = frames_.empty() ? disconnectedIcon_ : frames_.front();
    StartAnimation();
    tooltip = shownState_ == kConnecting ? kConnectingTooltip : kDisconnectingTooltip;
  } else {
    // Takes every remaining state, error and unknown included, with the "not connected" tooltip.
    notifyData_.hIcon = disconnectedIcon_;
    StopAnimation();
  }
  notify::CopyNotifyIconText(notifyData_.szTip, host_.LoadVpnText(tooltip));
  notifyData_.uFlags = NIF_ICON | NIF_TIP;
  Shell_NotifyIconW(NIM_MODIFY, &notifyData_);
}

// Reached when Create found no owner window; otherwise the icon's messages go to the owner, which
// can pass them to OnTrayNotification.
LRESULT TunnelixTray::OnIconCallback(WPARAM iconId, LPARAM mouseMessage) {
  return OnTrayNotification(iconId, mouseMessage);
}

LRESULT TunnelixTray::OnTrayNotification(WPARAM iconId, LPARAM mouseMessage) {
  if (iconId != kIconId) {
    return 0;
  }
  switch (LOWORD(mouseMessage)) {
    case WM_RBUTTONUP:
      return ShowMenu();
    case WM_LBUTTONUP:
      OnOpen();
      return 1;
    default:
      return 1;
  }
}

LRESULT TunnelixTray::ShowMenu() {
  const HMENU menu = host_.LoadVpnMenu(kMenuId);
  // TrackPopupMenu needs a popup, so the resource's first submenu is shown, not the menu itself.
  // The window is then brought to the foreground, as otherwise the menu would stay open when the
  // user clicks elsewhere.
  const HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
  if (popup != nullptr) {
    AdjustMenu(popup);
    ::SetForegroundWindow(m_hWnd);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The choice arrives as WM_COMMAND at this window, even when the icon's mouse messages go to
    // an owner.
    TrackPopupMenu(popup, 0, cursor.x, cursor.y, 0, m_hWnd, nullptr);
    // The menu closes properly only when its owner's queue moves on.
    PostMessageW(m_hWnd, WM_NULL, 0, 0);
  }
  if (menu != nullptr) {
    // Destroys the submenu along with it, so `popup` needs no call of its own.
    DestroyMenu(menu);
  }
  return 1;
}

void TunnelixTray::AdjustMenu(HMENU menu) {
  int32_t state = 0;
  // Asks the engine afresh, since shownState_ may be up to one refresh period old. Without an
  // answer neither command is offered.
  if (!ReadState(host_.EngineCore(), state)) {
    EnableMenuItem(menu, kStopCommand, Enabled(false));
    EnableMenuItem(menu, kStartCommand, Enabled(false));
  } else {
    // Stop is offered while connecting too, so an attempt can be broken off.
    EnableMenuItem(menu, kStopCommand, Enabled(state == kConnected || state == kConnecting));
    // Disconnected and disconnecting pass this test, so start is already offered while the VPN is
    // still disconnecting.
    const bool startable =
        state != kErrorState && state != kUnknownState && state != kConnected && state != kConnecting;
    EnableMenuItem(menu, kStartCommand, Enabled(startable));
  }
  // TRUE makes 0 a position, not a command id.
  SetMenuDefaultItem(menu, 0, TRUE);
}

// Start and stop leave shownState_ alone; the picture changes once an event or the poll reports
// the new state.
void TunnelixTray::OnStart() { host_.RunVpnCommand(u"app:start_tunnelix"); }

void TunnelixTray::OnStop() { host_.RunVpnCommand(u"app:stop_tunnelix"); }

void TunnelixTray::OnOpen() {
  // The window is shown before the page command runs.
  host_.ShowMainWindow();
  host_.RunVpnCommand(u"load_page:page_tunnelix");
}
