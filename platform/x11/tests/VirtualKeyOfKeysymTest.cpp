// X keys become the home platform's virtual keys: by what their first level types, and by their place on the
// keyboard when the layout types no Latin letters there.

#include "VirtualKeyOfKeysym.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "win32/VirtualKeys.h"

namespace x11 {
namespace {

struct KeyCase {
  xkb_keysym_t keysym;
  xkb_keycode_t keycode;
  int virtualKey;
};

class VirtualKeyOfTest : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyOfTest, MapsTheKey) {
  EXPECT_EQ(VirtualKeyOf(GetParam().keysym, GetParam().keycode), GetParam().virtualKey);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VirtualKeyOfTest,
    testing::Values(KeyCase{XKB_KEY_a, 38, 'A'}, KeyCase{XKB_KEY_z, 29, 'Z'} /* German layout: z where y is */,
                    KeyCase{XKB_KEY_Q, 24, 'Q'}, KeyCase{XKB_KEY_7, 16, '7'}, KeyCase{XKB_KEY_F1, 67, VK_F1},
                    KeyCase{XKB_KEY_F12, 96, VK_F12}, KeyCase{XKB_KEY_Return, 36, VK_RETURN},
                    KeyCase{XKB_KEY_Escape, 9, VK_ESCAPE}, KeyCase{XKB_KEY_Left, 113, VK_LEFT},
                    KeyCase{XKB_KEY_Shift_L, 50, VK_LSHIFT}, KeyCase{XKB_KEY_Control_R, 105, VK_RCONTROL},
                    KeyCase{XKB_KEY_Delete, 119, VK_DELETE}, KeyCase{XKB_KEY_KP_3, 89, VK_NUMPAD0 + 3},
                    KeyCase{XKB_KEY_Cyrillic_ef, 38, 'A'}, KeyCase{XKB_KEY_Cyrillic_ya, 52, 'Z'},
                    KeyCase{XKB_KEY_Greek_alpha, 38, 'A'}, KeyCase{XKB_KEY_Cyrillic_ze, 33, 'P'},
                    KeyCase{XKB_KEY_hebrew_shin, 38, 'A'}, KeyCase{XKB_KEY_NoSymbol, 200, 0},
                    // The punctuation keys: by their sign, and by their place where the layout types a letter
                    // or a dead key there (German ü, ^ and ´).
                    KeyCase{XKB_KEY_backslash, 51, 0xDC}, KeyCase{XKB_KEY_bracketleft, 34, 0xDB},
                    KeyCase{XKB_KEY_bracketright, 35, 0xDD}, KeyCase{XKB_KEY_grave, 49, 0xC0},
                    KeyCase{XKB_KEY_apostrophe, 48, 0xDE}, KeyCase{XKB_KEY_less, 94, 0xE2},
                    KeyCase{XKB_KEY_udiaeresis, 34, 0xDB}, KeyCase{XKB_KEY_dead_circumflex, 49, 0xC0},
                    KeyCase{XKB_KEY_dead_acute, 21, 0xBB}));

}  // namespace
}  // namespace x11
