/*
 * Opens the two xkbcommon libraries with dlopen on the first call of LoadedXkb and fills a table
 * of their functions. It is all or nothing: unless both libraries open and each name is found,
 * they are closed again and the caller gets null. The outcome is kept either way, so a failed load
 * is not tried again.
 */
#include "XkbLibrary.h"

#include <utility>

#include "crt/LibraryEntries.h"

namespace x11 {
namespace {

// The sonames the packages the build takes the headers from install.
constexpr const char* kXkbSoname = "libxkbcommon.so.0";
constexpr const char* kXkbX11Soname = "libxkbcommon-x11.so.0";

// Both stay loaded for the rest of the process: the keyboard's objects live as long as the backend.
const XkbLibrary* Load() {
  void* common = dlopen(kXkbSoname, RTLD_NOW | RTLD_LOCAL);
  void* x11 = common ? dlopen(kXkbX11Soname, RTLD_NOW | RTLD_LOCAL) : nullptr;
  // Static, because the caller keeps the pointer to it after Load returns.
  static XkbLibrary xkb{};
  const bool resolved =
      x11 &&
      crt::ResolveEach(
          common, std::pair("xkb_context_new", &xkb.contextNew), std::pair("xkb_context_unref", &xkb.contextUnref),
          std::pair("xkb_keymap_unref", &xkb.keymapUnref),
          std::pair("xkb_keymap_key_get_syms_by_level", &xkb.keymapKeyGetSymsByLevel),
          std::pair("xkb_state_unref", &xkb.stateUnref), std::pair("xkb_state_update_key", &xkb.stateUpdateKey),
          std::pair("xkb_state_key_get_one_sym", &xkb.stateKeyGetOneSym),
          std::pair("xkb_state_key_get_utf8", &xkb.stateKeyGetUtf8),
          std::pair("xkb_compose_table_new_from_locale", &xkb.composeTableNewFromLocale),
          std::pair("xkb_compose_table_unref", &xkb.composeTableUnref),
          std::pair("xkb_compose_state_new", &xkb.composeStateNew),
          std::pair("xkb_compose_state_unref", &xkb.composeStateUnref),
          std::pair("xkb_compose_state_feed", &xkb.composeStateFeed),
          std::pair("xkb_compose_state_get_status", &xkb.composeStateGetStatus),
          std::pair("xkb_compose_state_get_utf8", &xkb.composeStateGetUtf8),
          std::pair("xkb_compose_state_reset", &xkb.composeStateReset)) &&
      crt::ResolveEach(x11, std::pair("xkb_x11_setup_xkb_extension", &xkb.x11SetupXkbExtension),
                       std::pair("xkb_x11_get_core_keyboard_device_id", &xkb.x11GetCoreKeyboardDeviceId),
                       std::pair("xkb_x11_keymap_new_from_device", &xkb.x11KeymapNewFromDevice),
                       std::pair("xkb_x11_state_new_from_device", &xkb.x11StateNewFromDevice));
  // One library may be open without the other, hence the separate tests. The table may be partly
  // filled by now, but its address is not given out.
  if (!resolved) {
    if (x11) {
      dlclose(x11);
    }
    if (common) {
      dlclose(common);
    }
    return nullptr;
  }
  return &xkb;
}

}  // namespace

const XkbLibrary* LoadedXkb() {
  // The language runs this initialiser once even when several threads arrive together; the others
  // wait for it.
  static const XkbLibrary* const loaded = Load();
  return loaded;
}

}  // namespace x11
