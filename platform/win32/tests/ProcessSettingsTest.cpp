/*
 * Checks the window station and desktop names a process is told, and the settings calls that do
 * nothing but leave a record. Names are read through GetUserObjectInformationW, whose errors for a
 * short buffer, a wrong handle and an unsupported query are told apart.
 */
#include "win32/ProcessSettings.h"

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/MessageQueue.h"
#include "win32/Thread.h"

namespace {

// A failed query gives a text that matches no expected name, so it shows up in the comparison.
std::u16string NameOf(HANDLE object) {
  char16_t name[260] = {};
  if (!GetUserObjectInformationW(object, UOI_NAME, name, sizeof name, nullptr)) {
    return u"<failed>";
  }
  return name;
}

TEST(ProcessSettingsTest, TheOnlyStationAndDesktopHaveTheirNames) {
  EXPECT_EQ(NameOf(GetProcessWindowStation()), u"WinSta0");
  EXPECT_EQ(NameOf(GetThreadDesktop(GetCurrentThreadId())), u"Default");
}

TEST(ProcessSettingsTest, ANameThatDoesNotFitAsksForItsSize) {
  char16_t small[7] = {};
  DWORD needed = 0;
  EXPECT_FALSE(GetUserObjectInformationW(GetProcessWindowStation(), UOI_NAME, small, sizeof small, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // "WinSta0" has 7 characters and a terminator, 8 * 2 = 16 bytes; the buffer holds 14, one
  // character too few.
  EXPECT_EQ(needed, 16u);
  // A process handle is valid elsewhere but names no station or desktop.
  EXPECT_FALSE(GetUserObjectInformationW(GetCurrentProcess(), UOI_NAME, small, sizeof small, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(GetUserObjectInformationW(GetProcessWindowStation(), UOI_TYPE, small, sizeof small, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ProcessSettingsTest, CallsWithoutEffectAreRecorded) {
  // The records outlive a test, so they are emptied before counting and again at the end.
  win32::ClearProcessSettingsRecorders();
  EXPECT_TRUE(SetProcessShutdownParameters(0, 0));
  EXPECT_TRUE(SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1)));
  ASSERT_EQ(win32::RecordedShutdownParameters().size(), 1u);
  EXPECT_EQ(win32::RecordedShutdownParameters()[0].level, 0u);
  ASSERT_EQ(win32::RecordedWorkingSetCalls().size(), 1u);
  EXPECT_EQ(win32::RecordedWorkingSetCalls()[0].minimum, static_cast<SIZE_T>(-1));
  win32::ClearProcessSettingsRecorders();
  EXPECT_TRUE(win32::RecordedShutdownParameters().empty());
  EXPECT_TRUE(win32::RecordedWorkingSetCalls().empty());
}

}  // namespace
