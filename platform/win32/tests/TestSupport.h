#pragma once

// Windows whose procedure is a lambda, and threads started from lambdas, for the tests of this library.

#include <functional>
#include <optional>

#include "win32/Win32.h"

namespace win32test {

// Answers a value for the messages it handles; std::nullopt sends the message on to DefWindowProcW.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

HWND CreateTestWindow(Handler handler, HWND parent = nullptr, DWORD style = 0, int id = 0, const char16_t* title = u"");

// A thread running `body` through CreateThread; the handle is closed by the destructor, which waits for
// the thread to end first.
class TestThread {
 public:
  explicit TestThread(std::function<DWORD()> body, DWORD flags = 0);
  ~TestThread();
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  HANDLE Handle() const { return handle_; }
  DWORD Id() const { return id_; }
  // Waits (without time-out) for the thread to end and answers its exit code.
  DWORD Join();

 private:
  std::function<DWORD()> body_;
  HANDLE handle_ = nullptr;
  DWORD id_ = 0;
};

// Pumps the calling thread's queue with PeekMessageW until it is empty.
void PumpPending();

}  // namespace win32test
