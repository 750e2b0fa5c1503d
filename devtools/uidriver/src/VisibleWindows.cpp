#include "VisibleWindows.h"

#include "crt/Utf.h"
#include "win32/Window.h"

namespace uidriver {
namespace {

constexpr int kNameCapacity = 256;

std::string Quoted(const char16_t* text) { return "\"" + crt::Utf16ToUtf8(text) + "\""; }

BOOL AddIfVisible(HWND window, LPARAM shown) {
  if (IsWindowVisible(window)) {
    reinterpret_cast<std::vector<ShownWindow>*>(shown)->push_back({window, DescribeWindow(window)});
  }
  return TRUE;
}

}  // namespace

std::string DescribeWindow(HWND window) {
  char16_t className[kNameCapacity] = {};
  char16_t title[kNameCapacity] = {};
  GetClassNameW(window, className, kNameCapacity);
  GetWindowTextW(window, title, kNameCapacity);
  return "class " + Quoted(className) + ", title " + Quoted(title);
}

std::vector<ShownWindow> VisibleWindows() {
  std::vector<ShownWindow> shown;
  EnumWindows(&AddIfVisible, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

}  // namespace uidriver
