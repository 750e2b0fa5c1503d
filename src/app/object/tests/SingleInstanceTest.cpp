/*
 * Tests what a starting program concludes from the single-instance event and what it passes to the
 * instance already running. One test feeds a handle, an error code and a UI flag straight into the
 * verdict function. The others play both instances in one process: the fixture makes the first
 * check and keeps its event, and a second check then counts as the second start. Messages to the
 * fixture's tray window land in a shared list, which the tests read after that check.
 */
#include "app/object/SingleInstance.h"

#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "notify/core/TrayWindowMessages.h"
#include "suite/common/SharedObjects.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Messages.h"
#include "win32/Waits.h"
#include "win32/Window.h"

namespace {

// The first three fields are the inputs, the last two the verdict expected for them.
struct VerdictRow {
  bool validHandle;
  DWORD error;
  bool showUi;
  bool anotherRuns;
  bool signalIt;
};

// A valid handle with ERROR_SUCCESS or ERROR_FILE_NOT_FOUND means this start is alone. Any other
// row reports another instance, even a null handle with ERROR_SUCCESS. Signalling needs more: a
// valid handle, the UI flag and one of the errors for an existing, denied or shared event, so
// ERROR_INVALID_FUNCTION reports another instance without signalling it.
TEST(SingleInstanceTest, WhatTheHandleAndTheErrorMean) {
  const VerdictRow rows[] = {
      {true, ERROR_SUCCESS, true, false, false},         {true, ERROR_FILE_NOT_FOUND, true, false, false},
      {true, ERROR_ALREADY_EXISTS, true, true, true},    {true, ERROR_ACCESS_DENIED, true, true, true},
      {true, ERROR_SHARING_VIOLATION, true, true, true}, {true, ERROR_ALREADY_EXISTS, false, true, false},
      {true, ERROR_INVALID_FUNCTION, true, true, false}, {false, ERROR_SUCCESS, true, true, false},
      {false, ERROR_ACCESS_DENIED, true, true, false},
  };
  // The test opened no such handle; the value merely has to be non-null.
  HANDLE someHandle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x44));
  for (const VerdictRow& row : rows) {
    const SingleInstanceVerdict verdict =
        JudgeSingleInstanceEvent(row.validHandle ? someHandle : nullptr, row.error, row.showUi);
    EXPECT_EQ(verdict.anotherRuns, row.anotherRuns) << row.validHandle << " " << row.error << " " << row.showUi;
    EXPECT_EQ(verdict.signalIt, row.signalIt) << row.validHandle << " " << row.error << " " << row.showUi;
  }
}

// For WM_COPYDATA the tag and size are copied out and lParam is left 0, because the structure it
// points to is valid only while the message is being handled.
struct ReceivedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  ULONG_PTR tag;
  DWORD size;
};

// The window procedure has no link to the fixture, so both reach the list through this function.
// It outlasts a single test, which is why the fixture clears it first.
std::vector<ReceivedMessage>& Received() {
  static std::vector<ReceivedMessage> received;
  return received;
}

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    Received().push_back({message, wParam, 0, data->dwData, data->cbData});
    return 1;
  }
  if (message == WM_ZM_SANDMOOR_BROWSER) {
    Received().push_back({message, wParam, lParam, 0, 0});
    return 0;
  }
  // Creation messages must get the default handling, or CreateWindowExW would fail.
  return DefWindowProcW(window, message, wParam, lParam);
}

// The first instance: it holds the event and its tray window records what a second start sends.
class SingleInstanceForwardingTest : public ::testing::Test {
 protected:
  SingleInstanceForwardingTest() {
    Received().clear();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &RecordingProcedure;
    windowClass.lpszClassName = kTrayWindowClass;
    RegisterClassExW(&windowClass);
    tray_ = CreateWindowExW(0, kTrayWindowClass, kTrayWindowTitle, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // False means that no other instance was found. The handle stays open in firstEvent_, which
    // keeps the event in existence for the second check to meet.
    EXPECT_FALSE(CheckSingleInstance(StartupSwitches{}, firstEvent_));
  }
  ~SingleInstanceForwardingTest() override {
    DestroyWindow(tray_);
    UnregisterClassW(kTrayWindowClass, nullptr);
    // A named event lasts until its last handle closes. Both are closed here so that the next
    // test's first check starts without one; secondEvent_ stays null in a test that stops early.
    for (HANDLE event : {firstEvent_, secondEvent_}) {
      if (event != nullptr) {
        CloseHandle(event);
      }
    }
  }

  // A timeout of zero asks for the state at once instead of waiting for it.
  bool FirstSignalled() const { return WaitForSingleObject(firstEvent_, 0) == WAIT_OBJECT_0; }

  HWND tray_ = nullptr;
  HANDLE firstEvent_ = nullptr;
  HANDLE secondEvent_ = nullptr;
};

TEST_F(SingleInstanceForwardingTest, ASecondStartWithoutSwitchesSignalsTheFirstAndSaysItHandedOver) {
  ASSERT_NE(firstEvent_, nullptr);
  // Capturing has to begin before the check, which writes its notice to stderr while it runs.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(CheckSingleInstance(StartupSwitches{}, secondEvent_));
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "zemroui: the program runs already in this machine prefix: this start was handed over to it and ran nothing\n");
  EXPECT_TRUE(FirstSignalled());
  EXPECT_TRUE(Received().empty());
}

// The start request takes the place of the signal: the tray gets one message and the first
// instance's event stays unsignalled.
TEST_F(SingleInstanceForwardingTest, AVpnStartSendsTheStartRequestWithoutData) {
  StartupSwitches switches;
  ParseCommandLine({u"/vpn"}, switches);
  EXPECT_TRUE(CheckSingleInstance(switches, secondEvent_));
  EXPECT_FALSE(FirstSignalled());
  ASSERT_EQ(Received().size(), 1u);
  EXPECT_EQ(Received()[0].message, static_cast<UINT>(WM_COPYDATA));
  EXPECT_EQ(Received()[0].wParam, 0u);
  EXPECT_EQ(Received()[0].tag, kStartTunnelixCopyDataTag);
  EXPECT_EQ(Received()[0].size, 0u);
}

// Although /vpn comes first on the command line, the desktop request is the single message sent,
// so the order of the switches does not decide.
TEST_F(SingleInstanceForwardingTest, ASandmoorStartAsksForTheDesktopBeforeTheVpn) {
  StartupSwitches switches;
  ParseCommandLine({u"/vpn", u"/sdmoorbrowser"}, switches);
  EXPECT_TRUE(CheckSingleInstance(switches, secondEvent_));
  ASSERT_EQ(Received().size(), 1u);
  EXPECT_EQ(Received()[0].message, WM_ZM_SANDMOOR_BROWSER);
  EXPECT_EQ(Received()[0].wParam, 0u);
  EXPECT_EQ(Received()[0].lParam, 1);
}

TEST_F(SingleInstanceForwardingTest, WithoutTheTrayWindowNothingIsSentAndTheStartStillEnds) {
  // The event is still held, so the second start ends as before although there is no window to
  // receive its request.
  DestroyWindow(tray_);
  StartupSwitches switches;
  ParseCommandLine({u"/vpn"}, switches);
  EXPECT_TRUE(CheckSingleInstance(switches, secondEvent_));
  EXPECT_TRUE(Received().empty());
}

}  // namespace
