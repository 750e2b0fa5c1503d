#pragma once

// SHGetFileInfoW over the one system image list the whole process shares (a small 16×16 and a large 32×32
// list with the same indexes, made on first use and never destroyed, as callers attach them to controls
// and must not destroy them). Each kind of item has its own image: a document, a folder and an open
// folder, text documents, programs, compressed folders, the kinds of drive, Computer, Network, the
// Control Panel and the desktop.

#include "crt/WinTypes.h"
#include "gdi/GdiTypes.h"

inline constexpr UINT SHGFI_LARGEICON = 0x000000;
inline constexpr UINT SHGFI_SMALLICON = 0x000001;
inline constexpr UINT SHGFI_OPENICON = 0x000002;
inline constexpr UINT SHGFI_PIDL = 0x000008;
inline constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000010;
inline constexpr UINT SHGFI_ICON = 0x000100;
inline constexpr UINT SHGFI_DISPLAYNAME = 0x000200;
inline constexpr UINT SHGFI_TYPENAME = 0x000400;
inline constexpr UINT SHGFI_ATTRIBUTES = 0x000800;
inline constexpr UINT SHGFI_SYSICONINDEX = 0x004000;

struct SHFILEINFOW {
  HICON hIcon = nullptr;
  int iIcon = 0;
  DWORD dwAttributes = 0;
  WCHAR szDisplayName[MAX_PATH] = {};
  WCHAR szTypeName[80] = {};
};

// `path` is a path, or with SHGFI_PIDL an absolute item list. With SHGFI_USEFILEATTRIBUTES the file is
// not looked at: `fileAttributes` (FILE_ATTRIBUTE_DIRECTORY or not) and the name's extension decide.
// SHGFI_ICON gives an icon the caller destroys; SHGFI_ATTRIBUTES the item's SFGAO_ bits. Answers the
// image list (small with SHGFI_SMALLICON) for SHGFI_SYSICONINDEX, else non-zero; 0 when the item cannot be
// found or `info` is missing.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT infoSize, UINT flags);
