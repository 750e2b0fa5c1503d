#pragma once

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace x11 {

// The xkbcommon entry points the keyboard calls. xkbcommon and its X11 part are loaded when the X11 backend
// opens its keyboard, not at the start: the headless program, as every start without a display, never calls
// them, and loading them cost each such start as much as its own first steps.
struct XkbLibrary {
  decltype(&xkb_context_new) contextNew;
  decltype(&xkb_context_unref) contextUnref;
  decltype(&xkb_keymap_unref) keymapUnref;
  decltype(&xkb_keymap_key_get_syms_by_level) keymapKeyGetSymsByLevel;
  decltype(&xkb_state_unref) stateUnref;
  decltype(&xkb_state_update_key) stateUpdateKey;
  decltype(&xkb_state_key_get_one_sym) stateKeyGetOneSym;
  decltype(&xkb_state_key_get_utf8) stateKeyGetUtf8;
  decltype(&xkb_compose_table_new_from_locale) composeTableNewFromLocale;
  decltype(&xkb_compose_table_unref) composeTableUnref;
  decltype(&xkb_compose_state_new) composeStateNew;
  decltype(&xkb_compose_state_unref) composeStateUnref;
  decltype(&xkb_compose_state_feed) composeStateFeed;
  decltype(&xkb_compose_state_get_status) composeStateGetStatus;
  decltype(&xkb_compose_state_get_utf8) composeStateGetUtf8;
  decltype(&xkb_compose_state_reset) composeStateReset;
  decltype(&xkb_x11_setup_xkb_extension) x11SetupXkbExtension;
  decltype(&xkb_x11_get_core_keyboard_device_id) x11GetCoreKeyboardDeviceId;
  decltype(&xkb_x11_keymap_new_from_device) x11KeymapNewFromDevice;
  decltype(&xkb_x11_state_new_from_device) x11StateNewFromDevice;
};

// xkbcommon and xkbcommon-x11 loaded, once for the process; nullptr when they cannot be loaded.
const XkbLibrary* LoadedXkb();

}  // namespace x11
