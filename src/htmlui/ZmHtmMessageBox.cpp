/*
 * Shows the system message box with its default title; the countdown arguments are ignored.
 */
#include "htmlui/ZmHtmMessageBox.h"

#include "win32/Recorders.h"

int ZmHtmMessageBox(LPCWSTR text, UINT type, UINT, bool, HWND parent) {
  return MessageBoxW(parent, text, nullptr, type);
}
