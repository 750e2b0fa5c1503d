// SandmoorBrowser: the safe-browsing browser as the suite starts it on the secure desktop, for a machine prefix. It
// browses nothing: it appends its command line as written and the desktop it was started on to the simulated
// engine's journal file (when a run keeps one), publishes one window of class "Chrome_WidgetWin_0" that other
// processes of the prefix find, and ends with 0 once that window is asked to close (WM_CLOSE), or when the program
// that started it ends, so that no browser outlives a run.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "shell/MachineObjects.h"
#include "win32/Win32.h"

namespace {

constexpr const char16_t* kJournal = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\journal.txt";
constexpr const char16_t* kWindowClass = u"Chrome_WidgetWin_0";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The journal exists only when the run keeps one; the browser never makes it.
void Journal(const std::string& line) {
  std::filesystem::path journal;
  if (machine::MapWindowsPath(kJournal, journal) == 0 && std::filesystem::exists(journal)) {
    std::ofstream(journal, std::ios::app) << line << "\n";
  }
}

LRESULT BrowserProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Waits, without a time-out, for the starting process to end, then ends this one; false when it has ended already
// (this one was handed to another parent).
bool EndWithParent(pid_t starter) {
  const int parent = static_cast<int>(::syscall(SYS_pidfd_open, starter, 0));
  if (parent < 0 || ::getppid() != starter) {
    return false;
  }
  std::thread([parent] {
    pollfd ended{parent, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0) {
    }
    std::_Exit(0);
  }).detach();
  return true;
}

}  // namespace

int main() {
  const pid_t starter = ::getppid();
  Journal("SandmoorBrowser " + Variable("ZM_COMMAND_LINE") + " | desktop " + Variable("ZM_DESKTOP"));
  if (!EndWithParent(starter)) {
    return 0;
  }
  shell::MachineObjects machine;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = BrowserProcedure;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
  const HWND window =
      CreateWindowExW(0, kWindowClass, u"Sandmoor Browser", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) {
    return 1;
  }
  // A second browser still runs; only the first one's window is found from outside.
  machine.PublishWindowClass(kWindowClass);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
