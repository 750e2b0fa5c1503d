/*
 * Registers one key combination on a window under two ids, so that a digit answers on the main row
 * and on the numeric pad alike. Each call first drops what an earlier one registered, so calling
 * it again with new settings replaces the old combination.
 */
#include "app/object/SandmoorHotKey.h"

#include "win32/HotKeys.h"
#include "win32/VirtualKeys.h"

namespace app {

namespace {

constexpr BYTE kFirstFunctionKey = 0x70;
constexpr BYTE kLastFunctionKey = 0x87;

bool IsFunctionKey(BYTE key) { return key >= kFirstFunctionKey && key <= kLastFunctionKey; }

bool IsDigit(BYTE key) { return key >= '0' && key <= '9'; }

UINT Modifiers(int ctrl, int alt, int shift, int win) {
  // Holding the combination down then sends one hot-key message instead of a stream of them.
  UINT modifiers = MOD_NOREPEAT;
  if (ctrl != 0) {
    modifiers |= MOD_CONTROL;
  }
  if (alt != 0) {
    modifiers |= MOD_ALT;
  }
  if (shift != 0) {
    modifiers |= MOD_SHIFT;
  }
  if (win != 0) {
    modifiers |= MOD_WIN;
  }
  return modifiers;
}

}  // namespace

bool RegisterSandmoorHotKey(HWND window, int enabled, int ctrl, int alt, int shift, int win, BYTE key) {
  // Both results are stored before they are combined, because an || over the calls themselves
  // would skip the second one once the first succeeded.
  const bool droppedKey = UnregisterHotKey(window, kSandmoorHotKeyId) != FALSE;
  const bool droppedKeypad = UnregisterHotKey(window, kSandmoorKeypadHotKeyId) != FALSE;
  if (enabled == 0) {
    return droppedKey || droppedKeypad;
  }
  const bool noModifier = ctrl == 0 && alt == 0 && shift == 0 && win == 0;
  if (noModifier && key == ' ') {
    return true;
  }
  if (noModifier && !IsFunctionKey(key)) {
    return false;
  }
  const UINT modifiers = Modifiers(ctrl, alt, shift, win);
  bool registered = RegisterHotKey(window, kSandmoorHotKeyId, modifiers, key) != FALSE;
  if (registered && IsDigit(key)) {
    // Keypad digits have virtual keys of their own: '5' (0x35) becomes VK_NUMPAD0 + 5.
    registered = RegisterHotKey(window, kSandmoorKeypadHotKeyId, modifiers, VK_NUMPAD0 + (key - '0')) != FALSE;
  }
  return registered;
}

}  // namespace app
