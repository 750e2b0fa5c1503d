#pragma once

// The notification area: Shell_NotifyIconW keeps a table of icons per window and id, which tests read.
// A test can make the shell "not ready" (adds fail) and restart it (the icons are dropped and every
// top-level window is told with the registered message "TaskbarCreated"); mouse, tooltip and balloon
// events reach an icon's window as its callback message, in the layout of the icon's version.

#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

// The layout of the home platform's XP form, which the program fills with cbSize 952 (its size in a
// 32-bit program); the record's own size here is accepted too.
struct NOTIFYICONDATAW {
  DWORD cbSize = sizeof(NOTIFYICONDATAW);
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  HICON hIcon = nullptr;
  WCHAR szTip[128] = {};
  DWORD dwState = 0;
  DWORD dwStateMask = 0;
  WCHAR szInfo[256] = {};
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  WCHAR szInfoTitle[64] = {};
  DWORD dwInfoFlags = 0;
  GUID guidItem{};
  NOTIFYICONDATAW() : uTimeout(0) {}
};
using PNOTIFYICONDATAW = NOTIFYICONDATAW*;

inline constexpr DWORD kNotifyIconDataXpSize = 952;

inline constexpr DWORD NIM_ADD = 0x00000000;
inline constexpr DWORD NIM_MODIFY = 0x00000001;
inline constexpr DWORD NIM_DELETE = 0x00000002;
inline constexpr DWORD NIM_SETFOCUS = 0x00000003;
inline constexpr DWORD NIM_SETVERSION = 0x00000004;

inline constexpr UINT NIF_MESSAGE = 0x00000001;
inline constexpr UINT NIF_ICON = 0x00000002;
inline constexpr UINT NIF_TIP = 0x00000004;
inline constexpr UINT NIF_STATE = 0x00000008;
inline constexpr UINT NIF_INFO = 0x00000010;
inline constexpr UINT NIF_GUID = 0x00000020;
inline constexpr UINT NIF_SHOWTIP = 0x00000080;

inline constexpr DWORD NIS_HIDDEN = 0x00000001;
inline constexpr DWORD NIS_SHAREDICON = 0x00000002;

inline constexpr DWORD NIIF_NONE = 0x00000000;
inline constexpr DWORD NIIF_INFO = 0x00000001;
inline constexpr DWORD NIIF_WARNING = 0x00000002;
inline constexpr DWORD NIIF_ERROR = 0x00000003;
inline constexpr DWORD NIIF_USER = 0x00000004;
inline constexpr DWORD NIIF_NOSOUND = 0x00000010;

inline constexpr UINT NOTIFYICON_VERSION = 3;
inline constexpr UINT NOTIFYICON_VERSION_4 = 4;

inline constexpr UINT NIN_SELECT = 0x0400;
inline constexpr UINT NIN_KEYSELECT = 0x0401;
inline constexpr UINT NIN_BALLOONSHOW = 0x0402;
inline constexpr UINT NIN_BALLOONHIDE = 0x0403;
inline constexpr UINT NIN_BALLOONTIMEOUT = 0x0404;
inline constexpr UINT NIN_BALLOONUSERCLICK = 0x0405;
inline constexpr UINT NIN_POPUPOPEN = 0x0406;
inline constexpr UINT NIN_POPUPCLOSE = 0x0407;

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);

namespace shell {

// Which icon a handle stands for: the module and resource id it was loaded from.
struct IconName {
  std::u16string module;
  UINT id = 0;
  friend bool operator==(const IconName&, const IconName&) = default;
};

// Whoever loads an icon may name its handle, so the icon table can tell tests which icon is shown.
void NameIcon(HICON icon, IconName name);

struct TrayIcon {
  HWND window = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;
  HICON icon = nullptr;
  std::optional<IconName> iconName;  // when the handle was named
  std::u16string tip;
  bool showTip = false;
  bool hidden = false;
  UINT version = 0;
  std::u16string balloonText;
  std::u16string balloonTitle;
  DWORD balloonFlags = 0;
  UINT balloonTimeout = 0;
};

std::optional<TrayIcon> FindTrayIcon(HWND window, UINT id);
std::vector<TrayIcon> TrayIcons();

// While not ready, adds fail (the shell is still starting).
void SetShellReady(bool ready);
// The shell restarts: every icon is dropped and "TaskbarCreated" is posted to every top-level window.
void RestartShell();
// Delivers an event of the icon (a mouse message, NIN_POPUPOPEN ...) at a screen point as its callback
// message: version 4 gives the point in wParam and the event and id in lParam; older versions the id in
// wParam and the event in lParam. False when there is no such icon or it has no callback message.
bool InjectTrayEvent(HWND window, UINT id, UINT event, POINT at = {});

}  // namespace shell
