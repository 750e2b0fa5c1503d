// Synthesised keys reach the focus window as key messages, hot keys take their combinations, and the
// key state a handler reads follows the messages dispatched so far.

#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::CreateTestWindow;

// Builds a single key event, a press unless `up` is set. SendInput takes presses and releases as
// separate records, so a full keystroke needs two of these.
INPUT Key(WORD virtualKey, bool up = false) {
  INPUT input;
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// A key message as the handler saw it, with the Shift state read at that very moment.
struct SeenKey {
  UINT message;
  WPARAM key;
  bool shiftDown;
};

// Gives each test a focused window whose handler collects key messages in `seen_` and hot key ids
// in `hotKeys_`, under a clock that the test moves by hand. Handled messages answer 0; the rest
// are left with nullopt.
class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateTestWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) {
        // GetKeyState reports a held key in its top bit, which makes the signed result negative.
        // It must be read here, since the state moves on with each later key message.
        seen_.push_back({message, wParam, GetKeyState(VK_SHIFT) < 0});
        return 0;
      }
      if (message == WM_HOTKEY) {
        hotKeys_.push_back(wParam);
        return 0;
      }
      return std::nullopt;
    });
    // Injected keys go to the window with the focus, so without this call `seen_` would stay
    // empty. The list of sent inputs outlives a single test and is cleared on both sides.
    SetFocus(window_);
    win32::ClearSentInputs();
  }
  void TearDown() override {
    DestroyWindow(window_);
    win32::ClearSentInputs();
  }

  // Must be declared before `installed_`, which refers to it: members are built in this order and
  // destroyed in reverse, so the clock outlasts its installation.
  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  HWND window_ = nullptr;
  std::vector<SeenKey> seen_;
  std::vector<WPARAM> hotKeys_;
};

TEST_F(InputTest, ShiftSentBySendInputIsSeenByGetKeyStateInsideTheFocusWindowsHandler) {
  const INPUT keys[] = {Key(VK_SHIFT), Key('A'), Key('A', true), Key(VK_SHIFT, true), Key('B')};
  ASSERT_EQ(SendInput(5, keys, sizeof(INPUT)), 5U);
  // Nothing has been pumped yet, but the asynchronous state already reflects all five events:
  // Shift is up again and B is down.
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetAsyncKeyState('B'), 0);
  win32test::PumpPending();
  ASSERT_EQ(seen_.size(), 5U);
  EXPECT_EQ(seen_[1].message, WM_KEYDOWN);
  EXPECT_EQ(seen_[1].key, static_cast<WPARAM>('A'));
  // Event 1 is the press of A between Shift's press and release, so Shift reads as down, although
  // it had been released in the asynchronous state before the pump. Event 4, the press of B, comes
  // after the release.
  EXPECT_TRUE(seen_[1].shiftDown);
  EXPECT_EQ(seen_[2].message, WM_KEYUP);
  EXPECT_FALSE(seen_[4].shiftDown);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(win32::SentInputs().size(), 5U);
  EXPECT_EQ(win32::SentInputs()[0].ki.wVk, VK_SHIFT);
  // B was only pressed above. The fixture does not reset key states, so the key is released here.
  const INPUT up = Key('B', true);
  SendInput(1, &up, sizeof up);
}

// A keyboard that tells the sides apart (the desktop's) sends the sided keys; the messages carry the generic ones.
TEST_F(InputTest, SidedModifierKeysArriveAsTheirGenericKeys) {
  const INPUT keys[] = {Key(VK_LSHIFT), Key(VK_LSHIFT, true), Key(VK_RCONTROL), Key(VK_RCONTROL, true), Key(VK_LMENU)};
  ASSERT_EQ(SendInput(5, keys, sizeof(INPUT)), 5U);
  win32test::PumpPending();
  ASSERT_EQ(seen_.size(), 5U);
  EXPECT_EQ(seen_[0].key, static_cast<WPARAM>(VK_SHIFT));
  EXPECT_EQ(seen_[1].key, static_cast<WPARAM>(VK_SHIFT));
  EXPECT_EQ(seen_[2].key, static_cast<WPARAM>(VK_CONTROL));
  EXPECT_EQ(seen_[4].key, static_cast<WPARAM>(VK_MENU));
  EXPECT_EQ(seen_[4].message, WM_SYSKEYDOWN) << "Alt's own press is a system key";
  // Alt is still down from the last event and would turn later keys into system keys.
  const INPUT up = Key(VK_LMENU, true);
  SendInput(1, &up, sizeof up);
}

TEST_F(InputTest, AltMakesSystemKeysAndKeybdEventIsOneInput) {
  // While Alt is held, both the press and the release of F arrive as system key messages. Four
  // calls give four messages and four recorded inputs.
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event('F', 0, 0, 0);
  keybd_event('F', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  win32test::PumpPending();
  ASSERT_EQ(seen_.size(), 4U);
  EXPECT_EQ(seen_[0].message, WM_SYSKEYDOWN);
  EXPECT_EQ(seen_[1].message, WM_SYSKEYDOWN);
  EXPECT_EQ(seen_[2].message, WM_SYSKEYUP);
  EXPECT_EQ(win32::SentInputs().size(), 4U);
}

TEST_F(InputTest, ARegisteredCombinationPostsWmHotKeyInsteadOfKeys) {
  // The id 7 comes back as the wParam of WM_HOTKEY.
  ASSERT_TRUE(RegisterHotKey(window_, 7, MOD_CONTROL | MOD_ALT, 'Z'));
  const INPUT keys[] = {Key(VK_CONTROL), Key(VK_MENU),       Key('Z'),
                        Key('Z', true),  Key(VK_MENU, true), Key(VK_CONTROL, true)};
  SendInput(6, keys, sizeof(INPUT));
  win32test::PumpPending();
  EXPECT_EQ(hotKeys_, std::vector<WPARAM>{7});
  for (const auto& key : seen_) {
    // This rules out only a system key press of Z. The modifiers still produce messages of their
    // own, so `seen_` need not be empty.
    EXPECT_NE(key.message == WM_SYSKEYDOWN && key.key == 'Z', true);
  }
  EXPECT_TRUE(UnregisterHotKey(window_, 7));
}

TEST_F(InputTest, LastInputTimeMovesWithInjectedInputAndCanBeSet) {
  LASTINPUTINFO info;
  win32::SetLastInputTime(0);
  // Moving the clock alone is not input, so the time stays at 0. The Q keystroke then stamps it
  // with 5000, and the mouse message queued 100 ms later with 5100.
  clock_.Advance(5000);
  ASSERT_TRUE(GetLastInputInfo(&info));
  EXPECT_EQ(info.dwTime, 0U);
  keybd_event('Q', 0, 0, 0);
  keybd_event('Q', 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(GetLastInputInfo(&info));
  EXPECT_EQ(info.dwTime, 5000U);
  clock_.Advance(100);
  win32::QueueInputMessage(window_, WM_LBUTTONDOWN, 0, 0);
  ASSERT_TRUE(GetLastInputInfo(&info));
  EXPECT_EQ(info.dwTime, 5100U);
  win32::SetLastInputTime(42);
  ASSERT_TRUE(GetLastInputInfo(&info));
  EXPECT_EQ(info.dwTime, 42U);
  info.cbSize = 4;
  EXPECT_FALSE(GetLastInputInfo(&info));
  // The Q messages and the mouse message are still queued; they are drained while their window
  // exists.
  win32test::PumpPending();
}

TEST_F(InputTest, SendInputRefusesAWrongRecordSize) {
  const INPUT key = Key('A');
  SetLastError(0);
  // A size of 8 does not match sizeof(INPUT), so no event is accepted: the count is 0 and nothing
  // is recorded as sent.
  EXPECT_EQ(SendInput(1, &key, 8), 0U);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(win32::SentInputs().empty());
}

TEST_F(InputTest, PlacementKeepsTheNormalRectangleWhileMaximised) {
  // MoveWindow takes a width and a height while the placement holds edges, so the bottom edge is
  // 20 + 200 = 220. Maximising must not overwrite it.
  MoveWindow(window_, 10, 20, 300, 200, FALSE);
  ShowWindow(window_, SW_MAXIMIZE);
  WINDOWPLACEMENT placement;
  ASSERT_TRUE(GetWindowPlacement(window_, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(placement.rcNormalPosition.left, 10);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 220);

  placement.showCmd = SW_SHOWNORMAL;
  // These are edges, so the window becomes 400 wide and 300 high. Applying the placement with
  // SW_SHOWNORMAL also ends the maximised state.
  placement.rcNormalPosition = RECT{50, 60, 450, 360};
  ASSERT_TRUE(SetWindowPlacement(window_, &placement));
  RECT rect;
  GetWindowRect(window_, &rect);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.right, 450);
  EXPECT_FALSE(IsZoomed(window_));

  // The normal rectangle passed along is still the one set above, so its top of 60 has to survive
  // minimising.
  placement.showCmd = SW_SHOWMINIMIZED;
  ASSERT_TRUE(SetWindowPlacement(window_, &placement));
  ASSERT_TRUE(GetWindowPlacement(window_, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(placement.rcNormalPosition.top, 60);

  placement.length = 4;
  SetLastError(0);
  EXPECT_FALSE(GetWindowPlacement(window_, &placement));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
