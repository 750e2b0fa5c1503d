// DoModal runs a nested loop with the owner disabled and answers what EndDialog gave, however the
// dialog was ended.

#include <functional>

#include <gtest/gtest.h>

#include "mfc/Mfc.h"
#include "win32/testing/MessagePump.h"

namespace {

constexpr UINT kEndFromHandler = 100;

// A dialog steered from outside: the callback runs once its window exists, and further steps
// arrive as messages handled through the map. The public fields record what the handlers saw.
class ScriptedDialog : public CDialog {
 public:
  ScriptedDialog(CWnd* parent, std::function<void(ScriptedDialog&)> onInit)
      : CDialog(104, parent), onInit_(std::move(onInit)) {}

  bool ownerWasDisabled = false;
  bool endWhenIdle = false;
  int kickIdleCount = 0;

 protected:
  // The callback comes after the base initialisation and before the modal loop takes messages, so
  // it can queue messages for the loop or end the dialog before the loop starts.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    onInit_(*this);
    return TRUE;
  }

  afx_msg void OnEndFromHandler() {
    // This is read before EndDialog, while the dialog is still modal. With no parent it stays
    // false.
    ownerWasDisabled = m_pParentWnd && !m_pParentWnd->IsWindowEnabled();
    EndDialog(7);
    // The handler goes on after EndDialog, as at home.
    SetWindowText(u"ended");
  }

  afx_msg LRESULT OnKickIdle(WPARAM, LPARAM) {
    // The increment stands first so that kicks are counted even when endWhenIdle is off. Comparing
    // with 1 posts the command on the first kick alone, however many follow.
    if (++kickIdleCount == 1 && endWhenIdle) {
      PostMessage(WM_COMMAND, kEndFromHandler);
    }
    return 0;
  }

  DECLARE_MESSAGE_MAP()

 private:
  std::function<void(ScriptedDialog&)> onInit_;
};

BEGIN_MESSAGE_MAP(ScriptedDialog, CDialog)
ON_COMMAND(kEndFromHandler, OnEndFromHandler)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

struct ModalCase {
  const char* name;
  std::function<void(ScriptedDialog&)> onInit;
  INT_PTR expected;
};

class DoModal : public testing::TestWithParam<ModalCase> {
 protected:
  void SetUp() override {
    owner_.CreateEx(0, nullptr, u"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr);
  }
  // A quit that ended a modal loop is posted again, so what is left in the queue must be thrown
  // away or it would end the loop of the next case.
  void TearDown() override {
    owner_.DestroyWindow();
    win32::testing::DiscardPending();
  }

  CWnd owner_;
};

// Whatever the ending, the owner must be enabled again and the window destroyed by the time
// DoModal returns.
TEST_P(DoModal, AnswersTheCodeTheDialogEndedWith) {
  ScriptedDialog dialog(&owner_, GetParam().onInit);
  EXPECT_EQ(dialog.DoModal(), GetParam().expected);
  EXPECT_TRUE(owner_.IsWindowEnabled()) << "the owner is enabled again";
  EXPECT_EQ(dialog.m_hWnd, nullptr) << "the dialog window is gone";
}

// Posted messages wait until the loop runs, while EndDialogDuringInit ends the dialog before that.
// The 7 comes from OnEndFromHandler and the 3 straight from the callback. A quit answers -1 and
// not its own code 4.
INSTANTIATE_TEST_SUITE_P(
    Endings, DoModal,
    testing::Values(
        ModalCase{"EndDialogInsideACommandHandler",
                  [](ScriptedDialog& dialog) { dialog.PostMessage(WM_COMMAND, kEndFromHandler); }, 7},
        ModalCase{"EndDialogDuringInit", [](ScriptedDialog& dialog) { dialog.EndDialog(3); }, 3},
        ModalCase{"OkCommand", [](ScriptedDialog& dialog) { dialog.PostMessage(WM_COMMAND, IDOK); }, IDOK},
        ModalCase{"CloseBecomesCancel", [](ScriptedDialog& dialog) { dialog.PostMessage(WM_CLOSE); }, IDCANCEL},
        ModalCase{"EscapeKeyBecomesCancel",
                  [](ScriptedDialog& dialog) { win32::QueueInputMessage(dialog.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0); },
                  IDCANCEL},
        ModalCase{"QuitEndsTheLoop", [](ScriptedDialog&) { PostQuitMessage(4); }, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoModalOwner, IsDisabledWhileTheLoopRunsAndTheLoopKicksIdle) {
  CWnd owner;
  owner.CreateEx(0, nullptr, u"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr);
  ScriptedDialog dialog(&owner, [](ScriptedDialog&) {});
  // The callback does nothing here, so the dialog ends through the idle kick: the first
  // WM_KICKIDLE posts the command, and its handler ends the dialog with 7. Without a kick DoModal
  // would not return.
  dialog.endWhenIdle = true;
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_TRUE(dialog.ownerWasDisabled);
  EXPECT_GE(dialog.kickIdleCount, 1);
  owner.DestroyWindow();
}

// Stands in as the current thread and records how the modal loop uses it, both for pumping and for
// filtering.
class FilteringThread : public CWinThread {
 public:
  std::vector<int> filterCodes;
  int pumped = 0;

  // TRUE means the message is consumed, so Escape does not reach the dialog's own key handling.
  // The posted command takes its place and ends the dialog with 7 instead of IDCANCEL.
  BOOL ProcessMessageFilter(int code, LPMSG message) override {
    filterCodes.push_back(code);
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
      ::PostMessageW(message->hwnd, WM_COMMAND, kEndFromHandler, 0);
      return TRUE;
    }
    return FALSE;
  }

  BOOL PumpMessage() override {
    ++pumped;
    return CWinThread::PumpMessage();
  }
};

TEST(DoModalThread, LoopPumpsThroughTheThreadAndOffersDialogKeysToTheMessageFilter) {
  FilteringThread thread;
  CWinThread* previous = AfxGetThread();
  AfxSetThread(&thread);
  ScriptedDialog dialog(nullptr,
                        [](ScriptedDialog& self) { win32::QueueInputMessage(self.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0); });
  EXPECT_EQ(dialog.DoModal(), 7) << "the filter took Escape, so the dialog was not cancelled";
  // The thread object is local to this test, so the previous one must be current again before it
  // goes out of scope.
  AfxSetThread(previous);
  // One entry is expected although at least two messages are pumped, the key and the posted
  // command: the command is not offered to the filter.
  EXPECT_EQ(thread.filterCodes, std::vector<int>{MSGF_DIALOGBOX});
  EXPECT_GE(thread.pumped, 2);
}

TEST(DoModalQuit, QuitIsPostedAgainForTheOuterLoop) {
  ScriptedDialog dialog(nullptr, [](ScriptedDialog&) { PostQuitMessage(4); });
  EXPECT_EQ(dialog.DoModal(), -1);
  MSG message;
  // Removing the message shows that it was posted again and also keeps it from ending a later
  // test's loop.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 4U);
}

TEST(ModelessDialog, IsShownAndEndDialogHidesIt) {
  ScriptedDialog dialog(nullptr, [](ScriptedDialog&) {});
  ASSERT_TRUE(dialog.Create(104));
  EXPECT_TRUE(dialog.IsWindowVisible());
  // For a modeless dialog EndDialog hides the window and leaves it in existence, so DestroyWindow
  // is still needed.
  dialog.EndDialog(IDOK);
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
