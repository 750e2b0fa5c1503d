#pragma once

// The desktop's keyboard as the layer's: the X server's keymap through xkbcommon turns each key into a
// virtual key and the text the layout types with the modifiers, dead keys and compose sequences of the
// moment. As the layer's keyboard layout it answers TranslateMessage with that text. UI thread only.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "XkbLibrary.h"
#include "win32/WindowSystemHooks.h"

namespace x11 {

struct KeyStroke {
  WORD virtualKey = 0;
  // What the press types; empty for a release, a modifier or a dead key.
  std::u16string text;
};

class Keyboard final : public win32::KeyboardLayout {
 public:
  // Null when the server has no XKB or xkbcommon cannot be loaded; then keys are left alone.
  static std::unique_ptr<Keyboard> Open(xcb_connection_t* connection);
  ~Keyboard() override;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  KeyStroke Press(xcb_keycode_t keycode);
  KeyStroke Release(xcb_keycode_t keycode);

  std::optional<std::u16string> TextOfKeyDown(WPARAM virtualKey, LPARAM keyData) override;

 private:
  Keyboard(const XkbLibrary& xkb, xkb_context* context, xkb_keymap* keymap, xkb_state* state);
  WORD VirtualKeyOfCode(xcb_keycode_t keycode) const;
  std::u16string ComposedText(xkb_keysym_t keysym, xcb_keycode_t keycode);

  const XkbLibrary& xkb_;
  xkb_context* context_;
  xkb_keymap* keymap_;
  xkb_state* state_;
  xkb_compose_table* composeTable_ = nullptr;
  xkb_compose_state* compose_ = nullptr;
  // The texts of each key's presses not yet translated, oldest first: several presses may wait in the queue
  // while the modifiers change between them.
  std::map<WPARAM, std::deque<std::u16string>> typed_;
};

}  // namespace x11
