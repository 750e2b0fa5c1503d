/*
 * Enumerates the top-level windows and keeps the visible ones, each with its class and title as
 * UTF-8 text. The result vector travels to the callback as its LPARAM.
 */
#include "VisibleWindows.h"

#include "crt/Utf.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace uidriver {
namespace {

constexpr int kNameCapacity = 256;

std::string Quoted(const std::u16string& text) { return "\"" + crt::Utf16ToUtf8(text) + "\""; }

// Returns TRUE for hidden windows too, since FALSE would stop the enumeration.
BOOL AddIfVisible(HWND window, LPARAM shown) {
  if (IsWindowVisible(window)) {
    reinterpret_cast<std::vector<ShownWindow>*>(shown)->push_back({window, DescribeWindow(window)});
  }
  return TRUE;
}

}  // namespace

std::u16string ClassOf(HWND window) {
  // Zeroed, so a failed call leaves an empty string; a name over 255 units is cut to leave room
  // for the terminator.
  char16_t className[kNameCapacity] = {};
  GetClassNameW(window, className, kNameCapacity);
  return className;
}

std::u16string TitleOf(HWND window) {
  char16_t title[kNameCapacity] = {};
  GetWindowTextW(window, title, kNameCapacity);
  return title;
}

std::string DescribeWindow(HWND window) {
  return "class " + Quoted(ClassOf(window)) + ", title " + Quoted(TitleOf(window));
}

std::vector<ShownWindow> VisibleWindows() {
  std::vector<ShownWindow> shown;
  EnumWindows(&AddIfVisible, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

bool IsOnThisThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

}  // namespace uidriver
