// A dialog made from a template registered in code: frame, font and controls as the template says, the
// keyboard as at home, and the values of DoDataExchange moved both ways, driven from inside the modal loop.

#include <functional>

#include <gtest/gtest.h>

#include "comctl/CommCtrl.h"
#include "mfc/DialogInitHook.h"
#include "mfc/Mfc.h"
#include "win32/Recorders.h"
#include "win32/testing/MessagePump.h"

namespace {

// Runs modal dialogs from templates built in code and checks their layout, keyboard and data
// exchange. The fixture registers the form; a test then sets up a DialogInitHook with its steps
// before it calls DoModal, and the hook runs them inside that call. The steps queue keys with
// SendInput and serve the queue themselves, since the modal loop waits until they return. What
// they see goes mostly into captured locals that are checked after DoModal.
constexpr UINT kFormTemplate = 7001;
constexpr int kNameEdit = 1001;
constexpr int kRememberCheck = 1002;
constexpr int kNameLimit = 8;

// Rectangles are in dialog units. The order of the items is also the Tab order; the static text
// has no WS_TABSTOP and is passed over. OK is the default button, so Enter in the edit presses it.
comctl::DialogTemplate FormTemplate() {
  comctl::DialogTemplate form;
  form.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  form.caption = u"Form";
  form.rect = RECT{0, 0, 120, 60};
  form.fontFace = u"MS Sans Serif";
  form.pointSize = 8;
  form.items = {
      {WC_EDITW, static_cast<UINT>(kNameEdit), u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, RECT{4, 4, 116, 16}},
      {WC_STATICW, 1003, u"Remember:", WS_VISIBLE, 0, RECT{4, 20, 50, 30}},
      {WC_BUTTONW, static_cast<UINT>(kRememberCheck), u"Remember", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0,
       RECT{4, 30, 116, 40}},
      {WC_BUTTONW, IDOK, u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, RECT{66, 44, 116, 56}},
  };
  return form;
}

class FormDialog : public CDialog {
 public:
  FormDialog() : CDialog(kFormTemplate) {}

  CString name;
  int remember = BST_UNCHECKED;
  CEdit nameEdit;
  // WM_SIZE and WM_INITDIALOG with the number of controls that existed when each came.
  std::vector<std::pair<UINT, int>> creationOrder;

 protected:
  // Serves both directions, by the exchange's own flag. DDV_MaxChars has to follow the DDX_Text of
  // the same edit: it checks the value just moved, and a failure puts the focus on the control
  // exchanged last. A failed check ends the exchange there, so the check box is not read.
  void DoDataExchange(CDataExchange* exchange) override {
    DDX_Control(exchange, kNameEdit, nameEdit);
    DDX_Text(exchange, kNameEdit, name);
    DDV_MaxChars(exchange, name, kNameLimit);
    DDX_Check(exchange, kRememberCheck, remember);
  }

  // Counts before the base class sees the message, so the number is what existed when it arrived.
  // Only direct children are walked.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SIZE || message == WM_INITDIALOG) {
      int controls = 0;
      for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ++controls;
      }
      creationOrder.emplace_back(message, controls);
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

// What the modal loop does with each message, for the steps a hook takes inside it.
void ServeDialog(CDialog& dialog) {
  MSG message;
  // Returns as soon as the queue is empty, where a modal loop would wait for the next message.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Dialog keys such as Tab, Enter and Escape are taken here; a message that was taken must not
    // be dispatched as well.
    if (!CWnd::WalkPreTranslateTree(dialog.m_hWnd, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

// Only queues one key event, down by default; nothing reacts until ServeDialog runs.
void Key(WORD key, DWORD flags = 0) {
  INPUT input;
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof(INPUT));
}

// Queues the key down and up and serves both, so focus and state can be checked right after it
// returns.
void Press(CDialog& dialog, WORD key) {
  Key(key);
  Key(key, KEYEVENTF_KEYUP);
  ServeDialog(dialog);
}

int FocusedId() { return GetDlgCtrlID(GetFocus()); }

// The steps of a hook, which should end the dialog; one that leaves it open fails the test instead of
// leaving the modal loop waiting for ever.
std::function<void(CDialog&)> Steps(std::function<void(CDialog&)> steps) {
  // The steps are moved into the returned function, which therefore owns them after Steps has
  // returned.
  return [steps = std::move(steps)](CDialog& shown) {
    steps(shown);
    if (shown.ContinueModal()) {
      ADD_FAILURE() << "the steps left the dialog open";
      // No test expects -2, so the result of DoModal shows the failure too.
      shown.EndDialog(-2);
    }
  };
}

class TemplateDialog : public ::testing::Test {
 protected:
  // Registers under the module handle that dialogs look their templates up with. The recorders are
  // cleared so that a test counts only its own message boxes.
  void SetUp() override {
    InitCommonControls();
    comctl::RegisterDialogTemplate(AfxGetResourceHandle(), kFormTemplate, FormTemplate());
    win32::ClearRecorders();
  }
  void TearDown() override {
    comctl::UnregisterDialogTemplate(AfxGetResourceHandle(), kFormTemplate);
    win32::ClearRecorders();
    // Drops input still queued, so that a leftover key does not reach the next test's dialog.
    win32::testing::DiscardPending();
  }
};

TEST_F(TemplateDialog, FrameAndControlsFollowTheTemplateInDialogUnits) {
  FormDialog dialog;
  auto steps = [](CDialog& shown) {
    RECT frame;
    shown.GetWindowRect(&frame);
    // A rectangle at the origin has its width and height in right and bottom once it is mapped to
    // pixels.
    RECT expected{0, 0, 120, 60};
    MapDialogRect(shown.m_hWnd, &expected);
    EXPECT_EQ(frame.right - frame.left, expected.right);
    EXPECT_EQ(frame.bottom - frame.top, expected.bottom);
    EXPECT_TRUE(shown.IsWindowVisible());
    // Comparing the font handles shows that the control was given the dialog's own font, not one
    // that merely looks alike.
    EXPECT_EQ(shown.GetDlgItem(kNameEdit)->GetFont()->m_hObject, shown.GetFont()->m_hObject);
    RECT edit;
    shown.GetDlgItem(kNameEdit)->GetWindowRect(&edit);
    RECT editUnits{4, 4, 116, 16};
    MapDialogRect(shown.m_hWnd, &editUnits);
    EXPECT_EQ(edit.left - frame.left, editUnits.left);
    // Both edges are mapped and then subtracted, 16 - 4 = 12 units, so rounding affects both sides
    // alike.
    EXPECT_EQ(edit.bottom - edit.top, editUnits.bottom - editUnits.top);
    shown.EndDialog(IDCANCEL);
  };
  mfc::testing::DialogInitHook hook(kFormTemplate, Steps(steps));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(hook.Runs(), 1);
  // WM_SIZE comes before any control exists and WM_INITDIALOG after all four, so a size handler
  // must cope with missing controls.
  EXPECT_EQ(dialog.creationOrder, (std::vector<std::pair<UINT, int>>{{WM_SIZE, 0}, {WM_INITDIALOG, 4}}));
}

TEST_F(TemplateDialog, TabAndShiftTabWalkTheTabStopsInTemplateOrder) {
  FormDialog dialog;
  std::vector<int> focus;
  auto steps = [&](CDialog& shown) {
    focus.push_back(FocusedId());
    // Three Tabs go from the edit to the check box, to OK and round to the edit again.
    for (int step = 0; step < 3; ++step) {
      Press(shown, VK_TAB);
      focus.push_back(FocusedId());
    }
    // Shift stays down while Tab is pressed, so the focus goes back from the edit, the first stop,
    // to OK, the last.
    Key(VK_SHIFT);
    Press(shown, VK_TAB);
    focus.push_back(FocusedId());
    // Queued ahead of Escape, so Escape arrives without Shift. It cancels although the form has no
    // Cancel button.
    Key(VK_SHIFT, KEYEVENTF_KEYUP);
    Press(shown, VK_ESCAPE);
  };
  mfc::testing::DialogInitHook hook(kFormTemplate, Steps(steps));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(focus, (std::vector<int>{kNameEdit, kRememberCheck, IDOK, kNameEdit, IDOK}));
}

TEST_F(TemplateDialog, ValuesGoIntoTheControlsAndComeBackWithEnter) {
  FormDialog dialog;
  dialog.name = u"Ann";
  std::u16string shownName;
  LRESULT shownCheck = -1;
  auto steps = [&](CDialog& shown) {
    CString text;
    shown.GetDlgItem(kNameEdit)->GetWindowText(text);
    shownName = text.GetString();
    shownCheck = shown.GetDlgItem(kRememberCheck)->SendMessage(BM_GETCHECK);
    shown.GetDlgItem(kNameEdit)->SetWindowText(u"Bob");
    // Tab moves from the edit to the check box, Space ticks it, and Enter presses the default
    // button, which copies the values back.
    Press(shown, VK_TAB);
    Press(shown, VK_SPACE);
    Press(shown, VK_RETURN);
  };
  mfc::testing::DialogInitHook hook(kFormTemplate, Steps(steps));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shownName, u"Ann");
  EXPECT_EQ(shownCheck, BST_UNCHECKED);
  EXPECT_EQ(std::u16string(dialog.name.GetString()), u"Bob");
  EXPECT_EQ(dialog.remember, BST_CHECKED);
  EXPECT_EQ(dialog.nameEdit.m_hWnd, nullptr) << "the control object lets go with the dialog";
}

TEST_F(TemplateDialog, TooLongATextKeepsTheDialogOpenWithTheEditFocusedAndSelected) {
  FormDialog dialog;
  std::vector<std::u16string> texts;
  bool stillOpen = false;
  LRESULT limit = 0;
  // Starts at 9, not the expected 0, so the test fails if EM_GETSEL writes nothing.
  DWORD start = 9;
  DWORD end = 0;
  auto steps = [&](CDialog& shown) {
    limit = shown.GetDlgItem(kNameEdit)->SendMessage(EM_GETLIMITTEXT);
    // Set past the limit the edit enforces on typing, as a program may.
    shown.GetDlgItem(kNameEdit)->SetWindowText(u"Bartholomew");
    Press(shown, VK_RETURN);  // from the edit, which leaves Enter to the dialog
    stillOpen = shown.IsWindowVisible() && shown.ContinueModal();
    shown.GetDlgItem(kNameEdit)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                             reinterpret_cast<LPARAM>(&end));
    texts.push_back(u"focus " + std::u16string(FocusedId() == kNameEdit ? u"edit" : u"elsewhere"));
    // Four characters are within the limit of eight, so the second Enter closes the dialog.
    shown.GetDlgItem(kNameEdit)->SetWindowText(u"Bart");
    Press(shown, VK_RETURN);
  };
  mfc::testing::DialogInitHook hook(kFormTemplate, Steps(steps));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(limit, kNameLimit) << "loading limits the edit to what the check allows";
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(texts, std::vector<std::u16string>{u"focus edit"});
  EXPECT_EQ(start, 0U);
  // "Bartholomew" has 11 characters, so 0 to 11 is the whole text.
  EXPECT_EQ(end, 11U);
  const auto boxes = win32::RecordedMessageBoxes();
  // One box for two presses of Enter: the accepted text raised none.
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text, u"Enter no more than 8 characters.");
  EXPECT_EQ(std::u16string(dialog.name.GetString()), u"Bart");
}

// A control class of the test's own that asks for every key, and the keys it got.
std::vector<WPARAM>& KeysSeen() {
  // Lives as long as the program, so a test must clear it before use.
  static std::vector<WPARAM> keys;
  return keys;
}

LRESULT WantsAllKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The answer to WM_GETDLGCODE makes the dialog leave Tab and Enter to this control instead of
  // acting on them.
  if (message == WM_GETDLGCODE) {
    return DLGC_WANTALLKEYS;
  }
  if (message == WM_KEYDOWN) {
    KeysSeen().push_back(wParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(TemplateDialog, AControlThatWantsAllKeysKeepsTabAndEnter) {
  constexpr UINT kKeysTemplate = 7002;
  constexpr int kKeysControl = 1004;
  WNDCLASSEXW keysClass;
  keysClass.lpfnWndProc = WantsAllKeys;
  keysClass.lpszClassName = u"WantsAllKeys";
  RegisterClassExW(&keysClass);
  comctl::DialogTemplate keys = FormTemplate();
  // Placed right after the edit, so the first Tab from the edit lands on it.
  keys.items.insert(keys.items.begin() + 1, {u"WantsAllKeys", static_cast<UINT>(kKeysControl), u"",
                                             WS_VISIBLE | WS_TABSTOP, 0, RECT{4, 16, 116, 20}});
  comctl::RegisterDialogTemplate(AfxGetResourceHandle(), kKeysTemplate, keys);
  KeysSeen().clear();
  std::vector<int> focus;
  bool stillOpen = false;
  auto steps = [&](CDialog& shown) {
    Press(shown, VK_TAB);
    focus.push_back(FocusedId());
    // This Tab and the Enter after it go to the control. The first Tab went to the edit, so it is
    // not among the keys seen.
    Press(shown, VK_TAB);
    Press(shown, VK_RETURN);
    focus.push_back(FocusedId());
    stillOpen = shown.ContinueModal();
    shown.EndDialog(IDCANCEL);
  };
  mfc::testing::DialogInitHook hook(kKeysTemplate, Steps(steps));
  CDialog dialog(kKeysTemplate);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen) << "Enter did not press OK";
  EXPECT_EQ(focus, (std::vector<int>{kKeysControl, kKeysControl}));
  EXPECT_EQ(KeysSeen(), (std::vector<WPARAM>{VK_TAB, VK_RETURN}));
  // TearDown removes only the form's template, so this one is removed here, and the window class
  // once the dialog using it is gone.
  comctl::UnregisterDialogTemplate(AfxGetResourceHandle(), kKeysTemplate);
  UnregisterClassW(u"WantsAllKeys", nullptr);
}

TEST_F(TemplateDialog, AnIdWithoutATemplateStillMakesAnEmptyDialog) {
  // Takes away what SetUp registered, so the dialog's id has no template behind it.
  comctl::UnregisterDialogTemplate(AfxGetResourceHandle(), kFormTemplate);
  FormDialog dialog;
  bool hadControls = true;
  auto steps = [&](CDialog& shown) {
    hadControls = ::GetWindow(shown.m_hWnd, GW_CHILD) != nullptr;
    // 5 is neither IDOK nor IDCANCEL, so getting it back shows that the steps ended the dialog.
    shown.EndDialog(5);
  };
  mfc::testing::DialogInitHook hook(kFormTemplate, Steps(steps));
  // DDX_Control finds no edit: the exchange fails, and the dialog runs on all the same.
  EXPECT_EQ(dialog.DoModal(), 5);
  EXPECT_FALSE(hadControls);
}

}  // namespace

TEST_F(TemplateDialog, AnIndirectTemplateIsUsedUnderTheDialogsOwnId) {
  constexpr UINT kUnregistered = 7002;
  class IndirectDialog : public CDialog {
   public:
    // The id is passed on although no template is registered under it; the controls come from the
    // template handed over here.
    IndirectDialog() : CDialog(kUnregistered) { InitModalIndirect(FormTemplate()); }
  } dialog;
  bool hasEdit = false;
  // The hook is found by the dialog's id, so it must name the one given to the constructor.
  mfc::testing::DialogInitHook hook(kUnregistered, Steps([&](CDialog& shown) {
                                      hasEdit = shown.GetDlgItem(kNameEdit) != nullptr;
                                      shown.EndDialog(IDCANCEL);
                                    }));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(hasEdit);
}
