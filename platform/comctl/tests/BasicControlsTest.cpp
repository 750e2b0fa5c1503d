/*
 * Drives buttons, statics, edits and combo boxes through the messages a user or program would
 * send, and checks both the state they answer and the WM_COMMAND reports they send their parent.
 * The fixture owns a ControlTestHost, whose window is that parent and whose `reports` grow in
 * arrival order; Commands() filters them down to notification codes. EditTest adds one edit
 * control, created in SetUp, with helpers to type into it and read its selection. Messages are
 * sent rather than posted, so a report is in place as soon as the call that caused it returns.
 */
#include <string>

#include <gtest/gtest.h>

#include "ControlTestHost.h"
#include "comctl/Button.h"
#include "comctl/ComboBox.h"
#include "comctl/Edit.h"
#include "comctl/OwnerDraw.h"
#include "comctl/Static.h"

namespace {

using comctltest::ControlTestHost;

// Holds 255 characters and the terminator; GetWindowTextW cuts anything longer, so this suits
// short texts only.
std::u16string TextOf(HWND window) {
  char16_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

class BasicControlsTest : public ::testing::Test {
 protected:
  // Nothing clears `reports` within a test, so the result covers everything since the host was
  // made and expected lists are cumulative.
  std::vector<UINT> Commands() {
    std::vector<UINT> codes;
    for (const auto& report : host_.reports) {
      if (report.message == WM_COMMAND) {
        codes.push_back(report.code);
      }
    }
    return codes;
  }

  ControlTestHost host_;
};

// The box goes checked, stays so, is unchecked by the space bar and checked again by BM_CLICK.
// That makes three BN_CLICKED in all, as the release at x = 150 lies outside the box's width of
// 100.
TEST_F(BasicControlsTest, ACheckBoxTogglesOnAClickReleasedOverIt) {
  HWND box = host_.MakeControl(WC_BUTTONW, BS_AUTOCHECKBOX, RECT{0, 0, 100, 20}, 5);
  comctltest::Press(box, 5, 5);
  comctltest::Release(box, 5, 5);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  // Asserted rather than expected, because the next line indexes the first report.
  ASSERT_EQ(Commands(), (std::vector<UINT>{BN_CLICKED}));
  EXPECT_EQ(host_.reports[0].item, 5);
  comctltest::Press(box, 5, 5);
  comctltest::Release(box, 150, 5);  // released beside it: no click
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  // A keyboard click takes the pair: the key going down and then up.
  SendMessageW(box, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(box, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Commands().size(), 3U);
}

TEST_F(BasicControlsTest, ButtonsTellTheDialogWhatTheyAre) {
  struct Case {
    DWORD style;
    LRESULT code;
  };
  // The style is streamed into the failure message, since the loop would not otherwise tell which
  // case failed.
  for (const Case& c : {Case{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                        Case{BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON}, Case{BS_AUTOCHECKBOX, DLGC_BUTTON},
                        Case{BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON}, Case{BS_GROUPBOX, DLGC_STATIC}}) {
    HWND button = host_.MakeControl(WC_BUTTONW, c.style, RECT{0, 0, 80, 20});
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), c.code) << c.style;
    DestroyWindow(button);
  }
}

// Neither button has WS_GROUP and both have the same parent, so they form one group: checking the
// second must uncheck the first.
TEST_F(BasicControlsTest, AutomaticRadioButtonsCheckOneAtATime) {
  HWND first = host_.MakeControl(WC_BUTTONW, BS_AUTORADIOBUTTON, RECT{0, 0, 80, 20}, 1);
  HWND second = host_.MakeControl(WC_BUTTONW, BS_AUTORADIOBUTTON, RECT{0, 20, 80, 40}, 2);
  SendMessageW(first, BM_CLICK, 0, 0);
  SendMessageW(second, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// Each WM_PAINT is sent directly and must produce exactly one WM_DRAWITEM, so the three entries
// match the three paints: idle, then pushed with the focus, then disabled.
TEST_F(BasicControlsTest, AnOwnerDrawnButtonIsDrawnWithItsStates) {
  HWND button = host_.MakeControl(WC_BUTTONW, BS_OWNERDRAW, RECT{0, 0, 80, 20}, 6);
  SendMessageW(button, WM_PAINT, 0, 0);
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  SetFocus(button);
  SendMessageW(button, WM_PAINT, 0, 0);
  EnableWindow(button, FALSE);
  SendMessageW(button, WM_PAINT, 0, 0);
  ASSERT_EQ(host_.drawnStates.size(), 3U);
  EXPECT_EQ(host_.drawnStates[0], 0U);
  EXPECT_EQ(host_.drawnStates[1], ODS_SELECTED | ODS_FOCUS);
  // Only the disabled bit is tested; whether the pushed and focus bits survive disabling is left
  // open.
  EXPECT_TRUE(host_.drawnStates[2] & ODS_DISABLED);
}

// Both statics get the same press, but the one without SS_NOTIFY stays silent, so the single
// report must carry id 8.
TEST_F(BasicControlsTest, AStaticReportsClicksOnlyWhenAskedTo) {
  HWND quiet = host_.MakeControl(WC_STATICW, SS_LEFT, RECT{0, 0, 80, 20}, 7);
  HWND notifying = host_.MakeControl(WC_STATICW, SS_LEFT | SS_NOTIFY, RECT{0, 20, 80, 40}, 8);
  comctltest::Press(quiet, 5, 5);
  comctltest::Press(notifying, 5, 5);
  ASSERT_EQ(Commands(), (std::vector<UINT>{STN_CLICKED}));
  EXPECT_EQ(host_.reports[0].item, 8);
}

class EditTest : public BasicControlsTest {
 protected:
  void SetUp() override { edit_ = host_.MakeControl(WC_EDITW, ES_AUTOHSCROLL, RECT{0, 0, 120, 20}, 9); }

  // Characters go straight to the control as WM_CHAR, so neither the focus nor key translation is
  // involved.
  void Type(std::u16string_view text) {
    for (char16_t character : text) {
      SendMessageW(edit_, WM_CHAR, character, 0);
    }
  }
  // The two pointers receive full 32-bit positions, whereas the message's return value packs them
  // into 16 bits each. Equal values mean a caret without a selection.
  std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  HWND edit_ = nullptr;
};

// Selecting 1 to 3 marks "el": the E replaces it and the L goes in at the caret, giving "hELlo".
// The range 0 to -1 selects everything, so one backspace empties the field. Home then puts the
// caret before "ab", and Delete takes the a.
TEST_F(EditTest, TypingReplacesTheSelectionAndReportsTheChange) {
  Type(u"hello");
  EXPECT_EQ(TextOf(edit_), u"hello");
  EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{5, 5}));
  SendMessageW(edit_, EM_SETSEL, 1, 3);
  Type(u"EL");
  EXPECT_EQ(TextOf(edit_), u"hELlo");
  SendMessageW(edit_, EM_SETSEL, 0, -1);
  EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 5}));
  SendMessageW(edit_, WM_CHAR, u'\b', 0);
  EXPECT_EQ(TextOf(edit_), u"");
  Type(u"ab");
  SendMessageW(edit_, WM_KEYDOWN, VK_HOME, 0);
  SendMessageW(edit_, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(TextOf(edit_), u"b");
  EXPECT_EQ(Commands().back(), EN_CHANGE);
  EXPECT_TRUE(SendMessageW(edit_, EM_GETMODIFY, 0, 0));
}

// With a limit of 3 the d is refused and EN_MAXTEXT is the last report. A limit of 0 does not mean
// "no text": it restores the largest limit.
TEST_F(EditTest, TheLimitCutsWhatIsTypedAndSaysSo) {
  SendMessageW(edit_, EM_LIMITTEXT, 3, 0);
  Type(u"abcd");
  EXPECT_EQ(TextOf(edit_), u"abc");
  EXPECT_EQ(Commands().back(), EN_MAXTEXT);
  SendMessageW(edit_, EM_SETSEL, 0, 1);
  Type(u"z");  // a replaced selection makes room
  EXPECT_EQ(TextOf(edit_), u"zbc");
  EXPECT_EQ(SendMessageW(edit_, EM_GETLIMITTEXT, 0, 0), 3);
  SendMessageW(edit_, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit_, EM_GETLIMITTEXT, 0, 0), kEditLargestLimit);
}

// Read-only stops typing but not EM_REPLACESEL, which is the program's own change.
TEST_F(EditTest, ReadOnlyAndNumberStylesRefuseWhatTheyMust) {
  SendMessageW(edit_, EM_SETREADONLY, TRUE, 0);
  Type(u"x");
  EXPECT_EQ(TextOf(edit_), u"");
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"set"));
  EXPECT_EQ(TextOf(edit_), u"set");
  SendMessageW(edit_, EM_SETREADONLY, FALSE, 0);
  // The style is added after creation, so the control must honour a later change; typing "1a2"
  // then loses only the letter.
  SetWindowLongW(edit_, GWL_STYLE, GetWindowLongW(edit_, GWL_STYLE) | static_cast<LONG>(ES_NUMBER));
  SetWindowTextW(edit_, u"");
  Type(u"1a2");
  EXPECT_EQ(TextOf(edit_), u"12");
}

// The edit losing the focus reports before the other one reports gaining it, so the second report
// is EN_KILLFOCUS from id 9. What follows is not checked, hence the "at least two".
TEST_F(EditTest, FocusChangesAreReported) {
  HWND other = host_.MakeControl(WC_EDITW, 0, RECT{0, 30, 120, 50}, 10);
  SetFocus(edit_);
  SetFocus(other);
  ASSERT_GE(host_.reports.size(), 2U);
  EXPECT_EQ(host_.reports[0].code, EN_SETFOCUS);
  EXPECT_EQ(host_.reports[1].code, EN_KILLFOCUS);
  EXPECT_EQ(host_.reports[1].item, 9);
  RECT format{};
  SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  EXPECT_EQ(format.right, 120);
}

// Sorting ignores case and gives Apple 0, fig 1, pear 2. Exact search ignores case too but needs
// the whole text, so "FIG" finds 1 and "fi" nothing.
TEST_F(BasicControlsTest, AComboBoxKeepsItsItemsAndReportsTheUsersChoice) {
  HWND combo = host_.MakeControl(WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_SORT, RECT{0, 0, 120, 20}, 11);
  for (const char16_t* text : {u"pear", u"Apple", u"fig"}) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"FIG")), 1);
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"fi")), CB_ERR);
  SendMessageW(combo, CB_SETITEMDATA, 2, 42);
  // A selection made by the program sends no notification; only the user's keys do. From 0, the
  // first two presses of Down reach 1 and 2 and report, the third changes nothing and stays
  // silent.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(TextOf(combo), u"Apple");
  EXPECT_TRUE(Commands().empty());
  SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);  // already the last
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 42);
  EXPECT_EQ(Commands(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELCHANGE}));
  char16_t text[16] = {};
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_EQ(std::u16string(text), u"pear");
  // An index past the end returns CB_ERR and also clears the selection, which empties the shown
  // text.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(TextOf(combo), u"");
  comctltest::Press(combo, 5, 5);
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Commands().back(), CBN_DROPDOWN);
}

}  // namespace
