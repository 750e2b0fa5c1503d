/*
 * Checks how a key combination becomes hot keys registered for a window: which combinations are
 * accepted, when a digit also claims its keypad counterpart, and how disabling or replacing gives
 * up the earlier keys. Each test registers on a window of its own, presses combinations in the
 * simulated input and reads the WM_HOTKEY that arrives. Asking whether an id is held also drops
 * it, so presses have to come before that question.
 */
#include "app/object/SandmoorHotKey.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win32/Win32.h"

namespace {

// These two codes are the inclusive ends of the range in which a key is accepted without any
// modifier.
constexpr BYTE kF1 = 0x70;
constexpr BYTE kF24 = 0x87;

struct Registration {
  int id;
  UINT virtualKey;
};

// One table row, filled by position, so the field order matters. The modifiers mask repeats ctrl,
// alt and shift in the form a key press needs, and an id absent from registered is expected not to
// be held.
struct HotKeyCase {
  std::string name;
  int ctrl;
  int alt;
  int shift;
  UINT modifiers;
  BYTE key;
  bool answer;
  std::vector<Registration> registered;
};

class SandmoorHotKeyTest : public testing::Test {
 protected:
  SandmoorHotKeyTest() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"ZmSandmoorHotKeyTest";
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, u"ZmSandmoorHotKeyTest", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~SandmoorHotKeyTest() override {
    // Both ids are dropped whatever the test left behind; for an id that is not registered the
    // call merely returns FALSE. This happens while the window still exists, since the
    // registrations are tied to it.
    UnregisterHotKey(window_, app::kSandmoorHotKeyId);
    UnregisterHotKey(window_, app::kSandmoorKeypadHotKeyId);
    DestroyWindow(window_);
  }

  // The id whose WM_HOTKEY the window gets when the user presses the combination; none when nobody took it.
  std::optional<int> Press(UINT modifiers, UINT virtualKey) {
    if (!win32::PressHotKey(modifiers, virtualKey)) {
      return std::nullopt;
    }
    MSG message{};
    // The filter lets through only WM_HOTKEY, and PM_REMOVE takes the message off the queue so
    // that a later press cannot be answered by an earlier one. Its wParam carries the id.
    if (!PeekMessageW(&message, window_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
      return std::nullopt;
    }
    return static_cast<int>(message.wParam);
  }

  // True when the window holds a registration of the id (which is dropped on the way).
  bool Holds(int id) { return UnregisterHotKey(window_, id) != FALSE; }

  HWND window_ = nullptr;
};

// The parameter is added in a derived class so that the plain TEST_F cases can go on using the
// base fixture without one.
class SandmoorHotKeyTableTest : public SandmoorHotKeyTest, public testing::WithParamInterface<HotKeyCase> {};

TEST_P(SandmoorHotKeyTableTest, RegistersWhatTheCombinationAllows) {
  const HotKeyCase& hotKey = GetParam();
  // The 1 after the window asks for registration; a 0 there disables, as the later tests show.
  EXPECT_EQ(app::RegisterSandmoorHotKey(window_, 1, hotKey.ctrl, hotKey.alt, hotKey.shift, 0, hotKey.key),
            hotKey.answer);
  for (const Registration& registration : hotKey.registered) {
    EXPECT_EQ(Press(hotKey.modifiers, registration.virtualKey), registration.id) << registration.virtualKey;
  }
  const auto registeredId = [&](int id) {
    return std::any_of(hotKey.registered.begin(), hotKey.registered.end(),
                       [id](const Registration& registration) { return registration.id == id; });
  };
  // Both ids are asked for in every row, so an extra registration fails as surely as a missing
  // one: for Ctrl+A the keypad id must not be held.
  for (int id : {app::kSandmoorHotKeyId, app::kSandmoorKeypadHotKeyId}) {
    EXPECT_EQ(Holds(id), registeredId(id)) << id;
  }
}

// With a modifier, a digit takes two keys: '7' also claims VK_NUMPAD0 + 7, which is 0x67, while a
// letter takes only itself. Without a modifier only 0x70 to 0x87 are registered, so the neighbours
// 0x6F and 0x88 are refused. The bare space is the odd one: the answer is true, yet nothing is
// registered.
INSTANTIATE_TEST_SUITE_P(
    Combinations, SandmoorHotKeyTableTest,
    testing::Values(HotKeyCase{"CtrlDigitAlsoTakesTheKeypadDigit",
                               1,
                               0,
                               0,
                               MOD_CONTROL,
                               '7',
                               true,
                               {{app::kSandmoorHotKeyId, '7'}, {app::kSandmoorKeypadHotKeyId, VK_NUMPAD0 + 7}}},
                    HotKeyCase{"AltShiftZeroTakesKeypadZero",
                               0,
                               1,
                               1,
                               MOD_ALT | MOD_SHIFT,
                               '0',
                               true,
                               {{app::kSandmoorHotKeyId, '0'}, {app::kSandmoorKeypadHotKeyId, VK_NUMPAD0}}},
                    HotKeyCase{
                        "CtrlLetterOnlyTheLetter", 1, 0, 0, MOD_CONTROL, 'A', true, {{app::kSandmoorHotKeyId, 'A'}}},
                    HotKeyCase{"BareDigitNothing", 0, 0, 0, 0, '7', false, {}},
                    HotKeyCase{"BareLetterNothing", 0, 0, 0, 0, 'A', false, {}},
                    HotKeyCase{"BareSpaceNothingButTrue", 0, 0, 0, 0, ' ', true, {}},
                    HotKeyCase{"BareF1", 0, 0, 0, 0, kF1, true, {{app::kSandmoorHotKeyId, kF1}}},
                    HotKeyCase{"BareF24", 0, 0, 0, 0, kF24, true, {{app::kSandmoorHotKeyId, kF24}}},
                    HotKeyCase{"BareKeyBelowF1Nothing", 0, 0, 0, 0, kF1 - 1, false, {}},
                    HotKeyCase{"BareKeyAfterF24Nothing", 0, 0, 0, 0, kF24 + 1, false, {}}),
    [](const testing::TestParamInfo<HotKeyCase>& info) { return info.param.name; });

TEST_F(SandmoorHotKeyTest, DisablingDropsBothAndAnswersWhetherAnyWasThere) {
  ASSERT_TRUE(app::RegisterSandmoorHotKey(window_, 1, 1, 0, 0, 0, '7'));
  // The answer is true because there was something to drop; the same call below finds nothing left
  // and answers false.
  EXPECT_TRUE(app::RegisterSandmoorHotKey(window_, 0, 1, 0, 0, 0, '7'));
  EXPECT_FALSE(Press(MOD_CONTROL, '7'));
  EXPECT_FALSE(Press(MOD_CONTROL, VK_NUMPAD0 + 7));
  EXPECT_FALSE(app::RegisterSandmoorHotKey(window_, 0, 1, 0, 0, 0, '7'));
}

TEST_F(SandmoorHotKeyTest, ANewCombinationReplacesTheOld) {
  ASSERT_TRUE(app::RegisterSandmoorHotKey(window_, 1, 1, 0, 0, 0, '7'));
  ASSERT_TRUE(app::RegisterSandmoorHotKey(window_, 1, 1, 0, 0, 0, 'A'));
  EXPECT_FALSE(Press(MOD_CONTROL, '7'));
  // The letter has no keypad key of its own to overwrite the old one, so this holds only if the
  // previous keypad registration is dropped explicitly.
  EXPECT_FALSE(Press(MOD_CONTROL, VK_NUMPAD0 + 7));
  EXPECT_EQ(Press(MOD_CONTROL, 'A'), app::kSandmoorHotKeyId);
}

TEST_F(SandmoorHotKeyTest, ACombinationHeldElsewhereAnswersFalseWithoutTheKeypad) {
  // A null window ties the hot key to the calling thread, which makes Ctrl+7 taken before the
  // tested window asks for it.
  ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL, '7'));
  EXPECT_FALSE(app::RegisterSandmoorHotKey(window_, 1, 1, 0, 0, 0, '7'));
  EXPECT_FALSE(Holds(app::kSandmoorKeypadHotKeyId));
  // The fixture's destructor drops only the ids of its own window, so this one has to be given
  // back here or Ctrl+7 would stay taken for later tests on the thread.
  UnregisterHotKey(nullptr, 1);
}

}  // namespace
