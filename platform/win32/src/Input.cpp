/*
 * Turns injected input into key states and queued key messages. SendInput logs each record, stamps
 * the input time and hands keyboard records that are not Unicode to DeliverKey, which updates the
 * process-wide table, offers a press to the hot keys and otherwise queues a message for the
 * focused or foreground window. GetAsyncKeyState reads that table at once, while GetKeyState reads
 * a per-thread table that changes only through NoteKeyMessage. g_mutex guards the process-wide
 * table and the log; the input time is atomic and needs no lock.
 */
#include "win32/Input.h"

#include <array>
#include <atomic>
#include <mutex>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/HotKeys.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;
constexpr int kKeyCount = 256;

using KeyStates = std::array<BYTE, kKeyCount>;

// One table per thread: a key counts as down here once the thread has handled its message, not
// when it was injected.
thread_local KeyStates t_keyStates{};

std::mutex g_mutex;
KeyStates g_asyncStates{};
std::vector<INPUT> g_sentInputs;
std::atomic<DWORD> g_lastInputTime{0};

// The generic and the sided keys of Shift, Ctrl and Alt move together.
int GenericKey(int key) {
  switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return key;
  }
}

// The toggle bit flips only on the step from up to down, so a repeated press leaves it alone, and
// so does the second pass when the key is its own generic key. From 0x00 a press gives 0x81, the
// release 0x01, the next press 0x80.
void SetKey(KeyStates& states, int key, bool down) {
  for (int target : {key, GenericKey(key)}) {
    BYTE& state = states[static_cast<size_t>(target & 0xFF)];
    if (down && !(state & kDown)) {
      state ^= kToggled;
    }
    state = down ? (state | kDown) : (state & ~kDown);
  }
}

SHORT StateAnswer(BYTE state) { return static_cast<SHORT>(((state & kDown) ? 0x8000 : 0) | (state & kToggled)); }

UINT ModifiersDown(const KeyStates& states) {
  UINT modifiers = 0;
  modifiers |= (states[VK_MENU] & kDown) ? MOD_ALT : 0;
  modifiers |= (states[VK_CONTROL] & kDown) ? MOD_CONTROL : 0;
  modifiers |= (states[VK_SHIFT] & kDown) ? MOD_SHIFT : 0;
  modifiers |= ((states[VK_LWIN] | states[VK_RWIN]) & kDown) ? MOD_WIN : 0;
  return modifiers;
}

bool IsModifier(int key) {
  return GenericKey(key) == VK_SHIFT || GenericKey(key) == VK_CONTROL || GenericKey(key) == VK_MENU || key == VK_LWIN ||
         key == VK_RWIN;
}

// The key message as the system makes it: Alt turns keys into system keys; lParam carries the repeat
// count, the scan code, the previous state and the transition.
MSG KeyMessage(const KEYBDINPUT& key, bool altDown, bool wasDown) {
  const bool up = key.dwFlags & KEYEVENTF_KEYUP;
  const bool system = altDown || GenericKey(key.wVk) == VK_MENU || key.wVk == VK_F10;
  MSG message{};
  message.message = system ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
  // Shift, Ctrl and Alt come as their generic keys whichever side was pressed, as the system reports them.
  message.wParam = static_cast<WPARAM>(GenericKey(key.wVk));
  // Starts with a repeat count of 1 and the low byte of the scan code in bits 16 to 23. Releasing
  // a plain key with scan code 0x1E ends as 0xC01E0001.
  DWORD bits = 1 | (static_cast<DWORD>(key.wScan & 0xFF) << 16);
  bits |= (key.dwFlags & KEYEVENTF_EXTENDEDKEY) ? (1U << 24) : 0;
  bits |= (altDown && !up) ? (1U << 29) : 0;
  // A release reports the key as previously down even when the table had no press for it.
  bits |= (wasDown || up) ? (1U << 30) : 0;
  bits |= up ? (1U << 31) : 0;
  message.lParam = static_cast<LPARAM>(static_cast<LONG>(bits));
  return message;
}

HWND KeyboardTarget() {
  HWND focus = GetFocus();
  return focus ? focus : GetForegroundWindow();
}

// The previous state is read before SetKey, Alt and the modifiers after it. A press of Alt
// therefore already counts as Alt held, while its release does not; KeyMessage still makes that
// release a system key by testing the key itself.
void DeliverKey(const KEYBDINPUT& key) {
  bool wasDown = false;
  bool altDown = false;
  UINT modifiers = 0;
  {
    std::lock_guard guard(g_mutex);
    wasDown = g_asyncStates[key.wVk & 0xFF] & kDown;
    SetKey(g_asyncStates, key.wVk, !(key.dwFlags & KEYEVENTF_KEYUP));
    altDown = g_asyncStates[VK_MENU] & kDown;
    modifiers = ModifiersDown(g_asyncStates);
  }
  const bool press = !(key.dwFlags & KEYEVENTF_KEYUP);
  // A press that a hot key takes queues no message, though the table already shows the key as
  // down. Modifiers are not offered as hot keys themselves; they only count towards the
  // combination.
  if (press && !IsModifier(key.wVk) && win32::PressHotKey(modifiers, key.wVk)) {
    return;
  }
  HWND target = KeyboardTarget();
  if (target) {
    const MSG message = KeyMessage(key, altDown, wasDown);
    win32::QueueInputMessage(target, message.message, message.wParam, message.lParam);
  }
}

}  // namespace

// The answer is the number of records processed, whether or not a window received anything. A
// count of zero passes even with a null array.
UINT SendInput(UINT count, const INPUT* inputs, int size) {
  if (size != static_cast<int>(sizeof(INPUT)) || (count > 0 && !inputs)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (UINT i = 0; i < count; ++i) {
    {
      std::lock_guard guard(g_mutex);
      g_sentInputs.push_back(inputs[i]);
    }
    win32::NoteUserInput();
    // Other records, such as mouse input and Unicode keys, end here: they are in the log and have
    // renewed the input time, but change no key state.
    if (inputs[i].type == INPUT_KEYBOARD && !(inputs[i].ki.dwFlags & KEYEVENTF_UNICODE)) {
      DeliverKey(inputs[i].ki);
    }
  }
  return count;
}

void keybd_event(BYTE virtualKey, BYTE scan, DWORD flags, ULONG_PTR extraInfo) {
  INPUT input;
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  input.ki.dwExtraInfo = extraInfo;
  SendInput(1, &input, sizeof input);
}

SHORT GetKeyState(int virtualKey) { return StateAnswer(t_keyStates[static_cast<size_t>(virtualKey & 0xFF)]); }

SHORT GetAsyncKeyState(int virtualKey) {
  std::lock_guard guard(g_mutex);
  // The toggle bit is masked off, so a stored 0x81 answers 0x8000.
  return static_cast<SHORT>(StateAnswer(g_asyncStates[static_cast<size_t>(virtualKey & 0xFF)]) & 0x8000);
}

BOOL GetLastInputInfo(LASTINPUTINFO* info) {
  if (!info || info->cbSize != sizeof(LASTINPUTINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->dwTime = g_lastInputTime.load();
  return TRUE;
}

namespace win32 {

std::vector<INPUT> SentInputs() {
  std::lock_guard guard(g_mutex);
  return g_sentInputs;
}

void ClearSentInputs() {
  std::lock_guard guard(g_mutex);
  g_sentInputs.clear();
}

void SetLastInputTime(DWORD tick) { g_lastInputTime.store(tick); }

// DispatchMessageW calls this before the window procedure, so GetKeyState inside the handler
// agrees with the message being handled.
void NoteKeyMessage(UINT message, WPARAM virtualKey) {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    SetKey(t_keyStates, static_cast<int>(virtualKey), true);
  } else if (message == WM_KEYUP || message == WM_SYSKEYUP) {
    SetKey(t_keyStates, static_cast<int>(virtualKey), false);
  }
}

void NoteUserInput() { g_lastInputTime.store(GetTickCount()); }

}  // namespace win32
