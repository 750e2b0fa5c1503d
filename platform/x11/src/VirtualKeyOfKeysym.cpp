/*
 * Finds the virtual key of an X key in two stages. The keysym of the key's first level is tried
 * first: letters, digits and F1 to F12 by arithmetic on their ranges, then the other named keys by
 * a search of a table. Only when the keysym matches nothing does the keycode decide, through the
 * letter and digit rows and then the table of punctuation places. The tables are constants and
 * nothing is kept between calls, so a result depends on the two arguments alone.
 */
#include "VirtualKeyOfKeysym.h"

#include <array>
#include <string_view>
#include <utility>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "win32/VirtualKeys.h"

namespace x11 {
namespace {

constexpr WORD Key(int virtualKey) { return static_cast<WORD>(virtualKey); }

// The home platform's keys of the punctuation signs, named as there.
constexpr WORD kOem1 = 0xBA;
// The key takes its name from its shifted sign: the table below gives it to the keysym of "=",
// which the key types on its first level.
constexpr WORD kOemPlus = 0xBB;
constexpr WORD kOemComma = 0xBC;
constexpr WORD kOemMinus = 0xBD;
constexpr WORD kOemPeriod = 0xBE;
constexpr WORD kOem2 = 0xBF;
constexpr WORD kOem3 = 0xC0;
constexpr WORD kOem4 = 0xDB;
constexpr WORD kOem5 = 0xDC;
constexpr WORD kOem6 = 0xDD;
constexpr WORD kOem7 = 0xDE;
constexpr WORD kOem102 = 0xE2;

// Each keysym stands here once, though several may share a virtual key, so the order of the rows
// does not matter. Letters, digits and F1 to F12 are missing because VirtualKeyOf answers them
// before it searches here. The numeric pad has two sets of rows, as the same key can come as
// XKB_KEY_KP_Home or as XKB_KEY_KP_7.
constexpr std::pair<xkb_keysym_t, WORD> kNamedKeys[] = {
    {XKB_KEY_BackSpace, Key(VK_BACK)},
    {XKB_KEY_Tab, Key(VK_TAB)},
    {XKB_KEY_ISO_Left_Tab, Key(VK_TAB)},
    {XKB_KEY_Return, Key(VK_RETURN)},
    {XKB_KEY_KP_Enter, Key(VK_RETURN)},
    {XKB_KEY_Escape, Key(VK_ESCAPE)},
    {XKB_KEY_space, Key(VK_SPACE)},
    {XKB_KEY_Shift_L, Key(VK_LSHIFT)},
    {XKB_KEY_Shift_R, Key(VK_RSHIFT)},
    {XKB_KEY_Control_L, Key(VK_LCONTROL)},
    {XKB_KEY_Control_R, Key(VK_RCONTROL)},
    {XKB_KEY_Alt_L, Key(VK_LMENU)},
    {XKB_KEY_Alt_R, Key(VK_RMENU)},
    {XKB_KEY_ISO_Level3_Shift, Key(VK_RMENU)},
    {XKB_KEY_Super_L, Key(VK_LWIN)},
    {XKB_KEY_Super_R, Key(VK_RWIN)},
    {XKB_KEY_Menu, Key(VK_APPS)},
    {XKB_KEY_Pause, Key(VK_PAUSE)},
    {XKB_KEY_Caps_Lock, Key(VK_CAPITAL)},
    {XKB_KEY_Num_Lock, Key(VK_NUMLOCK)},
    {XKB_KEY_Scroll_Lock, Key(VK_SCROLL)},
    {XKB_KEY_Print, Key(VK_SNAPSHOT)},
    {XKB_KEY_Prior, Key(VK_PRIOR)},
    {XKB_KEY_Next, Key(VK_NEXT)},
    {XKB_KEY_End, Key(VK_END)},
    {XKB_KEY_Home, Key(VK_HOME)},
    {XKB_KEY_Left, Key(VK_LEFT)},
    {XKB_KEY_Up, Key(VK_UP)},
    {XKB_KEY_Right, Key(VK_RIGHT)},
    {XKB_KEY_Down, Key(VK_DOWN)},
    {XKB_KEY_Insert, Key(VK_INSERT)},
    {XKB_KEY_Delete, Key(VK_DELETE)},
    {XKB_KEY_KP_Prior, Key(VK_PRIOR)},
    {XKB_KEY_KP_Next, Key(VK_NEXT)},
    {XKB_KEY_KP_End, Key(VK_END)},
    {XKB_KEY_KP_Home, Key(VK_HOME)},
    {XKB_KEY_KP_Left, Key(VK_LEFT)},
    {XKB_KEY_KP_Up, Key(VK_UP)},
    {XKB_KEY_KP_Right, Key(VK_RIGHT)},
    {XKB_KEY_KP_Down, Key(VK_DOWN)},
    {XKB_KEY_KP_Insert, Key(VK_INSERT)},
    {XKB_KEY_KP_Delete, Key(VK_DELETE)},
    {XKB_KEY_KP_Multiply, Key(VK_MULTIPLY)},
    {XKB_KEY_KP_Add, Key(VK_ADD)},
    {XKB_KEY_KP_Subtract, Key(VK_SUBTRACT)},
    {XKB_KEY_KP_Decimal, Key(VK_DECIMAL)},
    {XKB_KEY_KP_Divide, Key(VK_DIVIDE)},
    {XKB_KEY_KP_Separator, Key(VK_SEPARATOR)},
    {XKB_KEY_KP_0, Key(VK_NUMPAD0)},
    {XKB_KEY_KP_1, Key(VK_NUMPAD0 + 1)},
    {XKB_KEY_KP_2, Key(VK_NUMPAD0 + 2)},
    {XKB_KEY_KP_3, Key(VK_NUMPAD0 + 3)},
    {XKB_KEY_KP_4, Key(VK_NUMPAD0 + 4)},
    {XKB_KEY_KP_5, Key(VK_NUMPAD0 + 5)},
    {XKB_KEY_KP_6, Key(VK_NUMPAD0 + 6)},
    {XKB_KEY_KP_7, Key(VK_NUMPAD0 + 7)},
    {XKB_KEY_KP_8, Key(VK_NUMPAD0 + 8)},
    {XKB_KEY_KP_9, Key(VK_NUMPAD9)},
    {XKB_KEY_minus, kOemMinus},
    {XKB_KEY_equal, kOemPlus},
    {XKB_KEY_comma, kOemComma},
    {XKB_KEY_period, kOemPeriod},
    {XKB_KEY_slash, kOem2},
    {XKB_KEY_semicolon, kOem1},
    {XKB_KEY_grave, kOem3},
    {XKB_KEY_bracketleft, kOem4},
    {XKB_KEY_backslash, kOem5},
    {XKB_KEY_bracketright, kOem6},
    {XKB_KEY_apostrophe, kOem7},
    {XKB_KEY_less, kOem102},
};

// The punctuation keys by X keycode, for layouts whose first level there is no ASCII sign (a letter such as ü, or
// a dead key such as ^): the key of the standard keyboard at that place.
constexpr std::pair<xkb_keycode_t, WORD> kPunctuationPlaces[] = {
    {20, kOemMinus}, {21, kOemPlus}, {34, kOem4},     {35, kOem6},      {47, kOem1}, {48, kOem7},
    {49, kOem3},     {51, kOem5},    {59, kOemComma}, {60, kOemPeriod}, {61, kOem2}, {94, kOem102},
};

// The letter and digit rows by X keycode (the standard keyboard's evdev codes plus 8), for layouts whose first
// level is not Latin.
struct Row {
  // The keycode of the row's first key; the others follow without a gap.
  xkb_keycode_t first;
  // Each character is itself the virtual key, whose code for a letter or digit is that of the
  // ASCII capital or digit, so the letters must stay capitals.
  std::string_view keys;
};
// The rows cover keycodes 10 to 19, 24 to 33, 38 to 46 and 52 to 58, and none of the punctuation
// places falls among them.
constexpr std::array<Row, 4> kRows{{{10, "1234567890"}, {24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}}};

// Keycode 40, for example, lies 2 after the start of the row at 38 and gives 'D'; keycode 20 is in
// no row and gives kOemMinus from the second table. A place in neither table gives 0.
WORD ByPlace(xkb_keycode_t keycode) {
  for (const Row& row : kRows) {
    // The first test keeps the unsigned subtraction from wrapping for a keycode below the row.
    if (keycode >= row.first && keycode - row.first < row.keys.size()) {
      return static_cast<WORD>(row.keys[keycode - row.first]);
    }
  }
  for (const auto& [place, virtualKey] : kPunctuationPlaces) {
    if (place == keycode) {
      return virtualKey;
    }
  }
  return 0;
}

}  // namespace

// A letter follows the layout, not the place: on a French keyboard the key at keycode 24 types "a"
// and gives 'A', not 'Q'. The key at keycode 10 types "&" there, which matches no keysym below, so
// its place makes it '1'.
WORD VirtualKeyOf(xkb_keysym_t firstLevelKeysym, xkb_keycode_t keycode) {
  if (firstLevelKeysym >= XKB_KEY_a && firstLevelKeysym <= XKB_KEY_z) {
    // XKB_KEY_q lies 16 after XKB_KEY_a, so it gives 'A' + 16, which is 'Q'.
    return static_cast<WORD>('A' + (firstLevelKeysym - XKB_KEY_a));
  }
  if (firstLevelKeysym >= XKB_KEY_A && firstLevelKeysym <= XKB_KEY_Z) {
    // Latin capitals and digits have their ASCII codes as keysyms, which are the virtual keys
    // already.
    return static_cast<WORD>(firstLevelKeysym);
  }
  if (firstLevelKeysym >= XKB_KEY_0 && firstLevelKeysym <= XKB_KEY_9) {
    return static_cast<WORD>(firstLevelKeysym);
  }
  if (firstLevelKeysym >= XKB_KEY_F1 && firstLevelKeysym <= XKB_KEY_F12) {
    // Both sets of function keys run without gaps: F5 is VK_F1 + 4.
    return static_cast<WORD>(VK_F1 + (firstLevelKeysym - XKB_KEY_F1));
  }
  for (const auto& [keysym, virtualKey] : kNamedKeys) {
    if (keysym == firstLevelKeysym) {
      return virtualKey;
    }
  }
  return ByPlace(keycode);
}

}  // namespace x11
