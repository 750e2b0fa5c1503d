/*
 * Translates X keycodes through xkbcommon into a virtual key and the text the key types. A press
 * computes its text at once, with the modifiers held at that moment, and queues it under its
 * virtual key; TextOfKeyDown later takes the texts out in the same order. Each press and release
 * must reach this class, since they alone move the modifier state it keeps.
 */
#include "Keyboard.h"

#include <cstdlib>

#include "VirtualKeyOfKeysym.h"
#include "crt/Utf.h"
#include "win32/VirtualKeys.h"

namespace x11 {
namespace {

constexpr size_t kMostWaitingPresses = 16;

std::string LocaleForCompose() {
  // This is the order POSIX gives for the character type category; a variable that is set but
  // empty is passed over like an unset one.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (const char* value = std::getenv(name); value && *value) {
      return value;
    }
  }
  return "C";
}

std::u16string Utf8Text(const char* text) { return crt::Utf8ToUtf16(text); }

}  // namespace

std::unique_ptr<Keyboard> Keyboard::Open(xcb_connection_t* connection) {
  const XkbLibrary* xkb = LoadedXkb();
  if (!xkb || !xkb->x11SetupXkbExtension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
    return nullptr;
  }
  xkb_context* context = xkb->contextNew(XKB_CONTEXT_NO_FLAGS);
  const int32_t device = xkb->x11GetCoreKeyboardDeviceId(connection);
  // A failed step leaves null for the next, so one test of the state covers them all. The unref
  // calls accept null.
  xkb_keymap* keymap =
      device < 0 ? nullptr : xkb->x11KeymapNewFromDevice(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_state* state = keymap ? xkb->x11StateNewFromDevice(keymap, connection, device) : nullptr;
  if (!state) {
    xkb->keymapUnref(keymap);
    xkb->contextUnref(context);
    return nullptr;
  }
  return std::unique_ptr<Keyboard>(new Keyboard(*xkb, context, keymap, state));
}

Keyboard::Keyboard(const XkbLibrary& xkb, xkb_context* context, xkb_keymap* keymap, xkb_state* state)
    : xkb_(xkb), context_(context), keymap_(keymap), state_(state) {
  // Without a compose table for the locale compose_ stays null, and keys type their plain text.
  composeTable_ = xkb_.composeTableNewFromLocale(context_, LocaleForCompose().c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (composeTable_) {
    compose_ = xkb_.composeStateNew(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
  }
}

Keyboard::~Keyboard() {
  xkb_.composeStateUnref(compose_);
  xkb_.composeTableUnref(composeTable_);
  xkb_.stateUnref(state_);
  xkb_.keymapUnref(keymap_);
  xkb_.contextUnref(context_);
}

KeyStroke Keyboard::Press(xcb_keycode_t keycode) {
  KeyStroke stroke;
  stroke.virtualKey = VirtualKeyOfCode(keycode);
  // The text is read before the key goes down in the state, so a key is not affected by its own
  // press.
  stroke.text = ComposedText(xkb_.stateKeyGetOneSym(state_, keycode), keycode);
  // The Delete key types nothing at home, though the keysym's text is DEL.
  if (stroke.virtualKey == VK_DELETE) {
    stroke.text.clear();
  }
  xkb_.stateUpdateKey(state_, keycode, XKB_KEY_DOWN);
  std::deque<std::u16string>& waiting = typed_[stroke.virtualKey];
  // A press nobody translated (a dialog took its key) is not kept for the next one.
  if (waiting.size() == kMostWaitingPresses) {
    waiting.pop_front();
  }
  // Empty texts are queued too, so a dead key later answers with "it types nothing" and presses
  // stay paired with their texts.
  waiting.push_back(stroke.text);
  return stroke;
}

KeyStroke Keyboard::Release(xcb_keycode_t keycode) {
  xkb_.stateUpdateKey(state_, keycode, XKB_KEY_UP);
  return KeyStroke{VirtualKeyOfCode(keycode), u""};
}

std::optional<std::u16string> Keyboard::TextOfKeyDown(WPARAM virtualKey, LPARAM) {
  const auto found = typed_.find(virtualKey);
  if (found == typed_.end() || found->second.empty()) {
    return std::nullopt;
  }
  std::u16string text = std::move(found->second.front());
  found->second.pop_front();
  return text;
}

WORD Keyboard::VirtualKeyOfCode(xcb_keycode_t keycode) const {
  const xkb_keysym_t* keysyms = nullptr;
  // Layout 0 and level 0 ignore Shift and the active layout, so a release finds the same virtual
  // key as its press: with a US keymap, "a" and "A" both start from the keysym a.
  const int count = xkb_.keymapKeyGetSymsByLevel(keymap_, keycode, 0, 0, &keysyms);
  return VirtualKeyOf(count > 0 ? keysyms[0] : XKB_KEY_NoSymbol, keycode);
}

// A dead key or the start of a compose sequence types nothing; the key that ends it types the result.
std::u16string Keyboard::ComposedText(xkb_keysym_t keysym, xcb_keycode_t keycode) {
  char text[64] = {};
  // Modifier keysyms are ignored by the compose state, so holding Shift does not break a sequence.
  // With a usual table, dead acute then "e" gives first an empty text, then "é".
  if (compose_ && xkb_.composeStateFeed(compose_, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_.composeStateGetStatus(compose_)) {
      case XKB_COMPOSE_COMPOSING:
        return u"";
      case XKB_COMPOSE_COMPOSED:
        xkb_.composeStateGetUtf8(compose_, text, sizeof text);
        xkb_.composeStateReset(compose_);
        return Utf8Text(text);
      case XKB_COMPOSE_CANCELLED:
        xkb_.composeStateReset(compose_);
        return u"";
      case XKB_COMPOSE_NOTHING:
        break;
    }
  }
  xkb_.stateKeyGetUtf8(state_, keycode, text, sizeof text);
  return Utf8Text(text);
}

}  // namespace x11
