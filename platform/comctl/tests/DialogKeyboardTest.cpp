/*
 * Checks how IsDialogMessageW treats keys for a parent with several controls: Tab and Shift+Tab
 * move the focus, Enter and Escape become clicks, and other keys go on to the focused control. The
 * tests set the focus, pass keys through Key(), and then look at the new focus or at the ids
 * Clicks() gathers from the host's reports.
 */
#include <gtest/gtest.h>

#include "ControlTestHost.h"
#include "comctl/Button.h"
#include "comctl/Edit.h"

namespace {

using comctltest::ControlTestHost;

// A dialog-like parent with an edit, a check box and OK as its tab stops, and a static between them.
class DialogKeyboardTest : public ::testing::Test {
 protected:
  // Creation order is the tab order. The group box has no WS_TABSTOP, so Tab must step over it
  // from the edit to the check box.
  void SetUp() override {
    ShowWindow(host_.Parent(), SW_SHOW);  // Tab skips what is not shown
    edit_ = host_.MakeControl(WC_EDITW, WS_TABSTOP, RECT{0, 0, 100, 20}, 10);
    host_.MakeControl(WC_BUTTONW, BS_GROUPBOX, RECT{0, 20, 100, 40}, 11);
    check_ = host_.MakeControl(WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, RECT{0, 40, 100, 60}, 12);
    ok_ = host_.MakeControl(WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{0, 60, 100, 80}, IDOK);
  }

  // Addresses the message to whatever has the focus at that moment, so consecutive keys follow the
  // focus as it moves. The result tells whether the dialog handling consumed the key.
  BOOL Key(WPARAM key, UINT message = WM_KEYDOWN) {
    MSG msg;
    msg.hwnd = GetFocus();
    msg.message = message;
    msg.wParam = key;
    return IsDialogMessageW(host_.Parent(), &msg);
  }

  std::vector<int> Clicks() {
    std::vector<int> ids;
    for (const auto& report : host_.reports) {
      if (report.message == WM_COMMAND && report.code == BN_CLICKED) {
        ids.push_back(report.item);
      }
    }
    return ids;
  }

  ControlTestHost host_;
  HWND edit_ = nullptr;
  HWND check_ = nullptr;
  HWND ok_ = nullptr;
};

// Both directions wrap: forwards from OK to the edit, backwards from the edit to OK.
TEST_F(DialogKeyboardTest, TabWalksTheTabStopsBothWays) {
  SetFocus(edit_);
  EXPECT_TRUE(Key(VK_TAB));
  EXPECT_EQ(GetFocus(), check_);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), ok_);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), edit_);
  Key(VK_SHIFT);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), ok_);
  // Ends the held Shift, which would otherwise turn a later Tab backwards.
  Key(VK_SHIFT, WM_KEYUP);
}

TEST_F(DialogKeyboardTest, TabIntoAnEditSelectsItsText) {
  SetWindowTextW(edit_, u"text");
  SetFocus(ok_);
  Key(VK_TAB);
  // Starts at 9 so that the expected 0 can only come from the control.
  DWORD start = 9;
  DWORD end = 0;
  SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0U);
  EXPECT_EQ(end, 4U);
}

// The expected ids are one per effective key: OK for Enter in the edit, 20 for the focused push
// button, nothing while OK is disabled, then IDCANCEL for Escape, although no control has that id.
TEST_F(DialogKeyboardTest, EnterClicksTheFocusedPushButtonOrTheDefaultOne) {
  SetFocus(edit_);
  Key(VK_RETURN);
  HWND other = host_.MakeControl(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, RECT{0, 80, 100, 100}, 20);
  SetFocus(other);
  Key(VK_RETURN);
  EnableWindow(ok_, FALSE);
  SetFocus(edit_);
  Key(VK_RETURN);  // the default button is disabled: nothing happens
  Key(VK_ESCAPE);
  EXPECT_EQ(Clicks(), (std::vector<int>{IDOK, 20, IDCANCEL}));
}

TEST_F(DialogKeyboardTest, OtherKeysReachTheFocusedControl) {
  SetFocus(check_);
  MSG space;
  space.hwnd = check_;
  space.message = WM_KEYDOWN;
  space.wParam = VK_SPACE;
  IsDialogMessageW(host_.Parent(), &space);
  space.message = WM_KEYUP;
  IsDialogMessageW(host_.Parent(), &space);
  EXPECT_EQ(SendMessageW(check_, BM_GETCHECK, 0, 0), BST_CHECKED);
  // A message for a window outside the dialog is not consumed, even for Tab, leaving the caller to
  // dispatch it.
  MSG elsewhere;
  elsewhere.hwnd = GetDesktopWindow();
  elsewhere.message = WM_KEYDOWN;
  elsewhere.wParam = VK_TAB;
  EXPECT_FALSE(IsDialogMessageW(host_.Parent(), &elsewhere));
}

}  // namespace
