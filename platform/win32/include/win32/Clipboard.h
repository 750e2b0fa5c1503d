#pragma once

// The clipboard of the machine: one opener at a time; the data are global memory blocks it owns once
// set. Data set as null (rendered on request at home) count as available but read as null.

#include "crt/WinTypes.h"

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;

// Fails with 5 while another thread has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// The caller must have it open (1418 otherwise); frees every block and makes the opener the owner.
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// 0 gives the first format; 0 answers the end.
UINT EnumClipboardFormats(UINT format);
UINT RegisterClipboardFormatW(LPCWSTR name);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
