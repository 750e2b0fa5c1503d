#pragma once

// Helpers for tests of the runtime and of the libraries built on it.

#include "crt/Clock.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace rpcrt::testing {

// An unnamed auto-reset event for asynchronous states to set.
class TestEvent {
 public:
  TestEvent() : handle_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~TestEvent() { CloseHandle(handle_); }
  TestEvent(const TestEvent&) = delete;
  TestEvent& operator=(const TestEvent&) = delete;

  HANDLE Handle() const { return handle_; }
  bool Wait() const { return WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0; }

 private:
  HANDLE handle_;
};

}  // namespace rpcrt::testing
