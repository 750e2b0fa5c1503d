#include "win32/Recorders.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

#include "WinEventHooks.h"
#include "crt/LastError.h"
#include "crt/ModuleObject.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"

namespace win32 {

namespace {

struct Recorded {
  std::mutex lock;
  int messageBoxAnswer = IDOK;
  std::vector<MessageBoxCall> messageBoxes;
  std::vector<WinEventCall> winEvents;
  std::vector<HCURSOR> cursors;
  HCURSOR cursor = nullptr;
};

Recorded& Records() {
  static auto* records = crt::NewModuleObject<Recorded>();
  return *records;
}

std::u16string TextOrEmpty(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// Module cursors get opaque handles above the stock ids.
HCURSOR ModuleCursorHandle(LPCWSTR name) {
  auto value = IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : std::hash<std::u16string>{}(name);
  return reinterpret_cast<HCURSOR>(0x100000 | (value & 0xFFFFF));
}

std::atomic<ExitLogger> exitLogger{nullptr};

[[noreturn]] void LogAndEnd(const char* how, UINT exitCode, bool runExitHandlers) {
  char line[128];
  std::snprintf(line, sizeof(line), "%s(%u): process exits with code %u", how, exitCode, exitCode % 256);
  std::fprintf(stderr, "%s\n", line);
  if (const ExitLogger logger = exitLogger.load()) {
    logger(line);
  }
  std::fflush(nullptr);
  machine::RemoveOwnTemporaryPrefix();
  if (runExitHandlers) {
    std::exit(static_cast<int>(exitCode % 256));
  }
  _exit(static_cast<int>(exitCode % 256));
}

}  // namespace

void SetExitLogger(ExitLogger logger) { exitLogger = logger; }

void SetMessageBoxAnswer(int answer) {
  auto& records = Records();
  std::lock_guard guard(records.lock);
  records.messageBoxAnswer = answer;
}

std::vector<MessageBoxCall> RecordedMessageBoxes() {
  auto& records = Records();
  std::lock_guard guard(records.lock);
  return records.messageBoxes;
}

std::vector<WinEventCall> RecordedWinEvents() {
  auto& records = Records();
  std::lock_guard guard(records.lock);
  return records.winEvents;
}

std::vector<HCURSOR> RecordedCursors() {
  auto& records = Records();
  std::lock_guard guard(records.lock);
  return records.cursors;
}

void ClearRecorders() {
  auto& records = Records();
  std::lock_guard guard(records.lock);
  records.messageBoxAnswer = IDOK;
  records.messageBoxes.clear();
  records.winEvents.clear();
  records.cursors.clear();
}

}  // namespace win32

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  auto& records = win32::Records();
  std::lock_guard guard(records.lock);
  records.messageBoxes.push_back({owner, win32::TextOrEmpty(text), win32::TextOrEmpty(caption), type});
  return records.messageBoxAnswer;
}

void NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId) {
  auto& records = win32::Records();
  {
    std::lock_guard guard(records.lock);
    records.winEvents.push_back({event, window, objectId, childId});
  }
  win32::DeliverWinEvent(event, window, objectId, childId);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!instance && IS_INTRESOURCE(name)) {
    return reinterpret_cast<HCURSOR>(const_cast<char16_t*>(name));
  }
  return win32::ModuleCursorHandle(name);
}

HCURSOR SetCursor(HCURSOR cursor) {
  auto& records = win32::Records();
  std::lock_guard guard(records.lock);
  records.cursors.push_back(cursor);
  HCURSOR previous = records.cursor;
  records.cursor = cursor;
  return previous;
}

HCURSOR GetCursor() {
  auto& records = win32::Records();
  std::lock_guard guard(records.lock);
  return records.cursor;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  if (process == GetCurrentProcess()) {
    win32::LogAndEnd("TerminateProcess", exitCode, false);
  }
  auto target = std::dynamic_pointer_cast<win32::Terminable>(win32::FindHandle(process));
  if (!target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return target->Terminate(exitCode);
}

void ExitProcess(UINT exitCode) { win32::LogAndEnd("ExitProcess", exitCode, true); }
