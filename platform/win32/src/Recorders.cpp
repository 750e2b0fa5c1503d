#include "win32/Recorders.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <unistd.h>

#include "WinEventHooks.h"
#include "crt/LastError.h"
#include "crt/ModuleObject.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "win32/DebugOutput.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"
#include "win32/UserReport.h"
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
  // The cursor in force now, whereas cursors lists every one set.
  HCURSOR cursor = nullptr;
  std::vector<std::u16string> debugOutput;
};

Recorded& Records() {
  static auto* records = crt::NewModuleObject<Recorded>();
  return *records;
}

std::u16string TextOrEmpty(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// Module cursors get opaque handles above the stock ids.
HCURSOR ModuleCursorHandle(LPCWSTR name) {
  auto value = IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : std::hash<std::u16string>{}(name);
  // Keeps 20 bits and adds a base above the 16-bit stock ids: resource id 101 (0x65) becomes
  // 0x100065. The same name gives the same handle on each load, whatever the module.
  return reinterpret_cast<HCURSOR>(0x100000 | (value & 0xFFFFF));
}

std::atomic<ExitLogger> exitLogger{nullptr};

void WriteToLog(const std::string& line) {
  // Loaded once, so the pointer tested is the one called even if another thread replaces it.
  if (const ExitLogger logger = exitLogger.load()) {
    logger(line.c_str());
  }
}

// Standard error always; the UI log once the log library has installed its logger.
void WriteHeadlessLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  WriteToLog(line);
}

// Line breaks and tabs are written as escapes: the log keeps one record a line.
std::string OnOneLine(std::u16string_view text) {
  std::string line;
  // Scanning UTF-8 byte by byte is sound here: bytes of a multi-byte character are 0x80 or above
  // and match none of the cases.
  for (const char unit : crt::Utf16ToUtf8(text)) {
    switch (unit) {
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\t':
        line += "\\t";
        break;
      default:
        line += unit;
    }
  }
  return line;
}

// Nobody is there to read a box: its caption and text go where a developer looks. Without a caption the
// home system titles the box "Error".
void WriteMessageBoxLine(LPCWSTR text, LPCWSTR caption) {
  // Only a null caption becomes "Error"; an empty one stays empty, and the recorded call keeps an
  // empty string for both.
  const std::u16string_view shownCaption = caption != nullptr ? std::u16string_view(caption) : u"Error";
  WriteHeadlessLine("message box \"" + OnOneLine(shownCaption) + "\": " + OnOneLine(TextOrEmpty(text)));
}

// A normal end (code 0) is kept in the log only; any other code is explained where the user looks as well,
// the more so as Linux keeps its low byte only.
[[noreturn]] void LogAndEnd(const char* how, UINT exitCode, bool runExitHandlers) {
  char line[128];
  std::snprintf(line, sizeof(line), "%s(%u): process exits with code %u", how, exitCode, exitCode % 256);
  // Tests the full code, not the low byte: 256 leaves the process with 0 but is still explained on
  // standard error.
  if (exitCode != 0) {
    WriteHeadlessLine(line);
  } else {
    WriteToLog(line);
  }
  // _exit does not flush stdio buffers, so pending output has to go out first.
  std::fflush(nullptr);
  // Done before either way out, as _exit runs no handlers that could do it later.
  machine::RemoveOwnTemporaryPrefix();
  if (runExitHandlers) {
    std::exit(static_cast<int>(exitCode % 256));
  }
  // Ends at once, without atexit handlers or static destructors.
  _exit(static_cast<int>(exitCode % 256));
}

}  // namespace

void SetExitLogger(ExitLogger logger) { exitLogger = logger; }

void ReportToUser(const std::string& line) { WriteHeadlessLine(line); }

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

// Also puts the message box answer back to IDOK. The current cursor is kept, so the next SetCursor
// still returns it.
void ClearRecorders() {
  auto& records = Records();
  std::lock_guard guard(records.lock);
  records.messageBoxAnswer = IDOK;
  records.messageBoxes.clear();
  records.winEvents.clear();
  records.cursors.clear();
  records.debugOutput.clear();
}

std::vector<std::u16string> RecordedDebugOutput() {
  auto& records = Records();
  std::lock_guard guard(records.lock);
  return records.debugOutput;
}

}  // namespace win32

void OutputDebugStringW(LPCWSTR text) {
  auto& records = win32::Records();
  std::lock_guard guard(records.lock);
  records.debugOutput.push_back(text != nullptr ? std::u16string(text) : std::u16string());
}

// Never waits: the line is written before the lock is taken, and the preset answer is returned
// whatever buttons type asks for.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  win32::WriteMessageBoxLine(text, caption);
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
  // Delivered outside the lock, because a hook that raises another event or sets a cursor would
  // otherwise block on this non-recursive mutex.
  win32::DeliverWinEvent(event, window, objectId, childId);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!instance && IS_INTRESOURCE(name)) {
    // A stock cursor's handle is simply its id.
    return reinterpret_cast<HCURSOR>(const_cast<char16_t*>(name));
  }
  return win32::ModuleCursorHandle(name);
}

HCURSOR SetCursor(HCURSOR cursor) {
  auto& records = win32::Records();
  std::lock_guard guard(records.lock);
  // A null cursor is recorded too.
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
    // Does not return, so the lookup below only concerns other processes.
    win32::LogAndEnd("TerminateProcess", exitCode, false);
  }
  // Any kernel object that implements Terminable qualifies; other handles are refused as invalid.
  auto target = std::dynamic_pointer_cast<win32::Terminable>(win32::FindHandle(process));
  if (!target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return target->Terminate(exitCode);
}

// Unlike TerminateProcess on the current process, this runs the exit handlers.
void ExitProcess(UINT exitCode) { win32::LogAndEnd("ExitProcess", exitCode, true); }
