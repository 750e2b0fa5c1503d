/*
 * Checks how process ids and handles lead to an image path: for the test process itself, for a
 * process that is only declared, for a real child and for ids and handles that do not exist. The
 * tests open a handle by id, pass it to ImagePath and close it again. Declared processes outlive a
 * single call, so the fixture clears them after each test.
 */
#include "shell/ProcessQueries.h"

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "shell/Processes.h"
#include "shell/Toolhelp.h"
#include "win32/Win32.h"

namespace {

std::u16string ImagePath(HANDLE process) {
  WCHAR path[MAX_PATH] = {};
  // A length of 0 means failure and becomes a marker text, so a failed lookup shows up in the
  // comparison as a readable mismatch.
  return GetModuleFileNameExW(process, nullptr, path, MAX_PATH) > 0 ? std::u16string(path) : u"<failed>";
}

class ProcessQueriesTest : public ::testing::Test {
 protected:
  ~ProcessQueriesTest() override { shell::SetSimulatedProcesses({}); }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ProcessQueriesTest, ThisProcessIsTheProgram) {
  HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, static_cast<DWORD>(::getpid()));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(ImagePath(self), modules::ProgramPath());
  EXPECT_EQ(ImagePath(GetCurrentProcess()), modules::ProgramPath());
  WCHAR shortBuffer[4];
  // Four units hold three characters and the terminator, so the path is cut to its first 3
  // characters and the call still answers 3. The error code is what tells a cut path from a whole
  // one.
  EXPECT_EQ(GetModuleFileNameExW(self, nullptr, shortBuffer, 4), 3U);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(shortBuffer), modules::ProgramPath().substr(0, 3));
  CloseHandle(self);
}

TEST_F(ProcessQueriesTest, ADeclaredProcessOwnsTheWindowsAttributedToIt) {
  const std::u16string browser = u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe";
  shell::SetSimulatedProcesses({{4242, 1, u"chrome.exe", browser}});
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = u"Chrome_WidgetWin_1";
  RegisterClassExW(&windowClass);
  HWND window =
      CreateWindowExW(0, u"Chrome_WidgetWin_1", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  DWORD owner = 0;
  {
    // The attribution lasts as long as this object. Inside the block the window's owner is 4242,
    // and after it the same window belongs to the calling process again.
    win32::ScopedWindowProcess attributed(window, 4242);
    GetWindowThreadProcessId(window, &owner);
    EXPECT_EQ(owner, 4242U);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, owner);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(ImagePath(process), browser);
    CloseHandle(process);
  }
  GetWindowThreadProcessId(window, &owner);
  EXPECT_EQ(owner, GetCurrentProcessId());
  DestroyWindow(window);
}

TEST_F(ProcessQueriesTest, AChildAnswersItsImagePath) {
  const auto folder = prefix_.Root() / "drive_c" / "Tools";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(ZM_TEST_CHILD, folder / "helper.exe");
  // The "wait" argument keeps the child running while it is opened by id. The text sits in a named
  // string because CreateProcessW takes a writable command line.
  std::u16string commandLine = u"C:\\Tools\\helper.exe wait";
  STARTUPINFOW startup;
  PROCESS_INFORMATION started;
  ASSERT_TRUE(
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  HANDLE opened = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, started.dwProcessId);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(ImagePath(opened), u"C:\\Tools\\helper.exe");
  EXPECT_EQ(ImagePath(started.hProcess), u"C:\\Tools\\helper.exe");
  // The child would not end by itself, so it is terminated and waited for before its handles are
  // closed and the prefix goes away.
  TerminateProcess(started.hProcess, 3);
  WaitForSingleObject(started.hProcess, INFINITE);
  for (HANDLE handle : {opened, started.hProcess, started.hThread}) {
    CloseHandle(handle);
  }
}

TEST_F(ProcessQueriesTest, AnUnknownProcessOrHandleFails) {
  // Clearing the error first makes sure the code checked below was set by this call and not left
  // over from an earlier one.
  SetLastError(0);
  // This id lies far above the range Linux hands out, so no running process can have it.
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0x7FFFFFF0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  WCHAR path[MAX_PATH];
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameExW(reinterpret_cast<HANDLE>(0x1234), nullptr, path, MAX_PATH), 0U);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
