/*
 * Turns Win32 input messages into the parameters Chromium's input commands take. A mouse message
 * is translated in one step through kMouseMessages; a key message first becomes a CefKeyEvent in
 * KeyEventOf, which KeyEventParams then writes as JSON. Both read the modifier keys from
 * GetKeyState at the moment of conversion, not from the message or event. That state belongs to
 * the calling thread's message queue, so the conversion should run on the thread that receives the
 * window's messages.
 */
#include "InputEvents.h"

#include <string>

#include "crt/Utf.h"
#include "win32/Win32.h"

namespace webview::chromium {
namespace {

// Chromium's bits for the keys held: Alt 1, Ctrl 2, Meta 4, Shift 8.
int HeldModifiers() {
  // The high bit of GetKeyState means the key is down; the low bit is only the toggle state. Ctrl
  // and Shift together give 2 | 8 = 10.
  const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  return (down(VK_MENU) ? 1 : 0) | (down(VK_CONTROL) ? 2 : 0) | (down(VK_SHIFT) ? 8 : 0);
}

// Chromium's bits for the buttons held: left 1, right 2, middle 4.
int HeldButtons(WPARAM wParam) {
  // Left and middle held together give 1 | 4 = 5.
  return ((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0) | ((wParam & MK_MBUTTON) ? 4 : 0);
}

// One row for each message taken. Windows sends a double-click message in place of the second
// button-down, so those rows are presses with a click count of 2.
struct MouseMessage {
  UINT message;
  const char* type;
  const char* button;
  int clickCount;
};

constexpr MouseMessage kMouseMessages[] = {
    {WM_MOUSEMOVE, "mouseMoved", "none", 0},        {WM_LBUTTONDOWN, "mousePressed", "left", 1},
    {WM_LBUTTONUP, "mouseReleased", "left", 1},     {WM_LBUTTONDBLCLK, "mousePressed", "left", 2},
    {WM_RBUTTONDOWN, "mousePressed", "right", 1},   {WM_RBUTTONUP, "mouseReleased", "right", 1},
    {WM_RBUTTONDBLCLK, "mousePressed", "right", 2}, {WM_MBUTTONDOWN, "mousePressed", "middle", 1},
    {WM_MBUTTONUP, "mouseReleased", "middle", 1},   {WM_MOUSEWHEEL, "mouseWheel", "none", 0},
};

const char* KeyTypeName(cef_key_event_type_t type) {
  switch (type) {
    case KEYEVENT_RAWKEYDOWN:
      return "rawKeyDown";
    case KEYEVENT_KEYDOWN:
      return "keyDown";
    case KEYEVENT_KEYUP:
      return "keyUp";
    case KEYEVENT_CHAR:
      return "char";
  }
  // Reached only by a value outside the four named types.
  return "keyDown";
}

}  // namespace

std::optional<Json::Value> MouseEventOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  for (const MouseMessage& kind : kMouseMessages) {
    if (kind.message != message) {
      continue;
    }
    // These macros keep the sign, which matters when the mouse is captured and moves left of or
    // above the client area.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    Json::Value params;
    params["type"] = kind.type;
    params["button"] = kind.button;
    params["clickCount"] = kind.clickCount;
    params["modifiers"] = HeldModifiers();
    if (message == WM_MOUSEWHEEL) {
      ScreenToClient(window, &point);
      // The wheel turned away from the user (a positive delta) scrolls the page up.
      params["deltaX"] = 0;
      // HIWORD is unsigned, so the cast brings the sign back: a high word of 0xFF88 is -120 and
      // gives deltaY 120, while a turn of +120 gives -120.
      params["deltaY"] = -static_cast<SHORT>(HIWORD(wParam));
    } else {
      params["buttons"] = HeldButtons(wParam);
    }
    params["x"] = point.x;
    params["y"] = point.y;
    return params;
  }
  return std::nullopt;
}

std::optional<CefKeyEvent> KeyEventOf(UINT message, WPARAM wParam, LPARAM lParam) {
  CefKeyEvent event;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      event.type = KEYEVENT_RAWKEYDOWN;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      event.type = KEYEVENT_KEYUP;
      break;
    // WM_SYSCHAR is not taken, so a key pressed with Alt gives key events but no character.
    case WM_CHAR:
      event.type = KEYEVENT_CHAR;
      event.character = static_cast<char16_t>(wParam);
      event.unmodified_character = event.character;
      break;
    default:
      return std::nullopt;
  }
  // For WM_CHAR wParam is the character, so the key code then holds the character's code and not a
  // virtual key.
  event.windows_key_code = static_cast<int>(wParam);
  event.native_key_code = static_cast<int>(lParam);
  event.is_system_key = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
  return event;
}

Json::Value KeyEventParams(const CefKeyEvent& event) {
  Json::Value params;
  params["type"] = KeyTypeName(event.type);
  params["windowsVirtualKeyCode"] = event.windows_key_code;
  params["nativeVirtualKeyCode"] = event.native_key_code;
  params["modifiers"] = HeldModifiers();
  // Only a character event carries text; the key-down and key-up events describe the key alone.
  if (event.type == KEYEVENT_CHAR) {
    params["text"] = crt::Utf16ToUtf8(std::u16string(1, event.character));
    params["unmodifiedText"] = crt::Utf16ToUtf8(std::u16string(1, event.unmodified_character));
  }
  return params;
}

}  // namespace webview::chromium
