// The framework pump: idle calls with their counts, PreTranslateMessage before dispatch, and the main
// window's end posting WM_QUIT.

#include <gtest/gtest.h>

#include "mfc/Mfc.h"
#include "win32/testing/MessagePump.h"

namespace {

class ScriptedThread : public CWinThread {
 public:
  std::vector<LONG> idleCounts;
  std::vector<UINT> preTranslated;
  int rounds = 0;

  BOOL OnIdle(LONG count) override {
    idleCounts.push_back(count);
    CWinThread::OnIdle(count);
    if (count == 1 && rounds++ == 0) {
      PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);
      return FALSE;
    }
    if (count == 0 && rounds == 1) {
      PostQuitMessage(5);
    }
    return count < 1;
  }

  BOOL PreTranslateMessage(MSG* message) override {
    preTranslated.push_back(message->message);
    return CWinThread::PreTranslateMessage(message);
  }
};

TEST(CWinThreadRun, CallsIdleWithGrowingCountsAndExitsWithTheQuitCode) {
  win32::testing::DiscardPending();  // a modal loop of an earlier test may leave its wake-up WM_NULL
  ScriptedThread thread;
  CWinThread* previous = AfxGetThread();
  EXPECT_EQ(thread.Run(), 5);
  AfxSetThread(previous);
  EXPECT_EQ(thread.idleCounts, (std::vector<LONG>{0, 1, 0}));
  EXPECT_EQ(thread.preTranslated, std::vector<UINT>{WM_USER + 1});
}

// A loop told to quit still serves what was queued before it, then ends with the code.
class QuitRequester : public CWinThread {
 public:
  int served = 0;

  BOOL OnIdle(LONG count) override {
    if (count == 0 && served == 0) {
      PostThreadMessageW(GetCurrentThreadId(), WM_USER + 2, 0, 0);
      AfxPostQuitMessage(7);
    }
    return FALSE;
  }
  BOOL PreTranslateMessage(MSG* message) override {
    served += message->message == WM_USER + 2 ? 1 : 0;
    return CWinThread::PreTranslateMessage(message);
  }
};

TEST(CWinThreadRun, APostedQuitEndsTheLoopWithItsCodeAfterTheQueuedMessages) {
  win32::testing::DiscardPending();
  QuitRequester thread;
  CWinThread* previous = AfxGetThread();
  EXPECT_EQ(thread.Run(), 7);
  AfxSetThread(previous);
  EXPECT_EQ(thread.served, 1);
}

class KeyEater : public CWnd {
 public:
  int eaten = 0;
  BOOL PreTranslateMessage(MSG* message) override {
    if (message->message == WM_KEYDOWN) {
      ++eaten;
      PostMessage(WM_CLOSE);
      return TRUE;
    }
    return FALSE;
  }
};

class MainWindowThread : public CWinThread {
 public:
  BOOL OnIdle(LONG count) override {
    if (count == 0 && m_pMainWnd) {
      win32::QueueInputMessage(m_pMainWnd->m_hWnd, WM_KEYDOWN, 'A', 0);
    }
    return FALSE;
  }
};

TEST(CWinThreadRun, MainWindowSeesMessagesFirstAndItsEndQuitsTheLoop) {
  win32::testing::DiscardPending();  // a modal loop of an earlier test may leave its wake-up WM_NULL
  MainWindowThread thread;
  KeyEater main;
  main.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
  thread.m_pMainWnd = &main;
  CWinThread* previous = AfxGetThread();
  AfxSetThread(&thread);
  EXPECT_EQ(thread.Run(), 0);
  AfxSetThread(previous);
  EXPECT_EQ(main.eaten, 1);
  EXPECT_EQ(main.m_hWnd, nullptr);
  EXPECT_EQ(thread.m_pMainWnd, nullptr);
}

}  // namespace
