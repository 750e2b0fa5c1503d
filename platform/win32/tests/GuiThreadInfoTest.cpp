// A thread's active, focus and capture windows as another thread asks for them, and the foreground thread.

#include "win32/GuiThreadInfo.h"

#include <optional>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "crt/ErrorCodes.h"
#include "win32/Win32.h"

namespace {

// Returns nullopt for every message, so the windows of this file add no handling of their own.
std::optional<LRESULT> Default(HWND, UINT, WPARAM, LPARAM) { return std::nullopt; }

TEST(GuiThreadInfoTest, TheForegroundThreadAndAnyOtherAnswerTheirOwnWindows) {
  const HWND own = win32test::CreateTestWindow(&Default);
  const HWND child = win32test::CreateTestWindow(&Default, own, WS_CHILD);
  SetActiveWindow(own);
  SetFocus(child);
  SetCapture(child);
  HWND other = nullptr;
  DWORD otherThread = 0;
  // Both events are manual-reset and start unsignalled. `otherReady` makes sure `other` and
  // `otherThread` are written before this thread reads them; `otherDone` keeps the second thread
  // and its window alive while the rows run.
  HANDLE otherReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE otherDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  win32test::TestThread thread([&]() -> DWORD {
    other = win32test::CreateTestWindow(&Default);
    otherThread = GetCurrentThreadId();
    SetActiveWindow(other);
    SetEvent(otherReady);
    WaitForSingleObject(otherDone, INFINITE);
    DestroyWindow(other);
    return 0;
  });
  ASSERT_EQ(WaitForSingleObject(otherReady, INFINITE), WAIT_OBJECT_0);

  struct Row {
    const char* what;
    HWND foreground;
    DWORD thread;
    HWND active;
    HWND focus;
    HWND capture;
  };
  // A thread id of 0 asks for the foreground thread, so the second and fourth rows pass the same
  // id and differ only in which window was brought to the front. The second thread never calls
  // SetCapture, hence its null capture.
  const Row rows[] = {
      {"this thread by its id", own, GetCurrentThreadId(), own, child, child},
      {"the foreground thread is this one", own, 0, own, child, child},
      // Activation gives the window the focus.
      {"the other thread by its id", own, otherThread, other, other, nullptr},
      {"the foreground thread is the other", other, 0, other, other, nullptr},
  };
  for (const Row& row : rows) {
    // Has to come before the query, because a row with thread 0 is resolved through the current
    // foreground window.
    SetForegroundWindow(row.foreground);
    GUITHREADINFO info;
    ASSERT_TRUE(GetGUIThreadInfo(row.thread, &info)) << row.what;
    EXPECT_EQ(info.hwndActive, row.active) << row.what;
    EXPECT_EQ(info.hwndFocus, row.focus) << row.what;
    EXPECT_EQ(info.hwndCapture, row.capture) << row.what;
  }
  // The second thread waits on this event without a timeout, so joining it before the signal would
  // hang. The handles are closed only after the join, when that thread no longer uses them.
  SetEvent(otherDone);
  thread.Join();
  ReleaseCapture();
  DestroyWindow(own);
  CloseHandle(otherReady);
  CloseHandle(otherDone);
}

TEST(GuiThreadInfoTest, AWrongRecordOrAThreadWithoutQueueIsRefused) {
  GUITHREADINFO wrongSize;
  // Four bytes cannot be the size of this record, so the call must refuse it before filling
  // anything in.
  wrongSize.cbSize = 4;
  EXPECT_FALSE(GetGUIThreadInfo(GetCurrentThreadId(), &wrongSize));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GetGUIThreadInfo(GetCurrentThreadId(), nullptr));
  GUITHREADINFO info;
  EXPECT_FALSE(GetGUIThreadInfo(0x7FFFFFF0, &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
