#pragma once

// Menus as handles to trees of items. TrackPopupMenu records the menu as shown (a copy of its items) and
// answers the choice a test scripted, as the user's pick; without one, a display backend's tracker (see
// MenuTracking.h) lets the user pick, and headless nothing is drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_END = 0x0080;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
inline constexpr UINT GMDI_USEDISABLED = 0x0001;

struct TPMPARAMS {
  UINT cbSize = sizeof(TPMPARAMS);
  RECT rcExclude{};
};
using LPTPMPARAMS = TPMPARAMS*;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the submenus with it.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, `item` is the submenu's handle, which the menu then owns.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// DeleteMenu destroys an item's submenu; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Both answer the previous state, or 0xFFFFFFFF when there is no such item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// 0xFFFFFFFF clears the default.
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// 0xFFFFFFFF for an item that opens a submenu or does not exist.
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int capacity, UINT flags);
// Builds a menu from the home platform's menu template (header, then items; MF_END ends each level).
HMENU LoadMenuIndirectW(const void* menuTemplate);
// Without TPM_RETURNCMD the choice goes to the owner as WM_COMMAND and the answer is nonzero.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);

namespace win32 {

struct MenuItemCopy {
  UINT id = 0;
  std::u16string text;
  UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_DEFAULT
  std::vector<MenuItemCopy> submenu;
};

struct ShownMenu {
  HMENU menu = nullptr;
  UINT flags = 0;
  POINT at{};
  HWND owner = nullptr;
  std::vector<MenuItemCopy> items;
};

// A menu template bounded by its size; null when it is malformed.
HMENU MenuFromTemplate(const BYTE* data, size_t size);
// The next menu shown picks `id` (0: the user dismisses it); each choice serves one menu.
void ScriptMenuChoice(UINT id);
std::vector<ShownMenu> ShownMenus();
void ClearShownMenus();

}  // namespace win32
