#include "win32/MessageQueue.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace {

bool BelongsToDialog(HWND dialog, HWND window) { return window == dialog || IsChild(dialog, window); }

}  // namespace

BOOL IsDialogMessageW(HWND dialog, MSG* message) {
  if (!dialog || !message || !BelongsToDialog(dialog, message->hwnd)) {
    return FALSE;
  }
  if (message->message == WM_KEYDOWN && (message->wParam == VK_ESCAPE || message->wParam == VK_RETURN)) {
    int command = message->wParam == VK_ESCAPE ? IDCANCEL : IDOK;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, command)));
    return TRUE;
  }
  TranslateMessage(message);
  DispatchMessageW(message);
  return TRUE;
}
