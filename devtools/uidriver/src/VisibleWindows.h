#pragma once

// The windows a user would see: the visible top-level windows, popups included, each by class and title.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace uidriver {

struct ShownWindow {
  HWND handle = nullptr;
  std::string description;
};

std::u16string ClassOf(HWND window);
std::u16string TitleOf(HWND window);
// class "<class>", title "<title>"
std::string DescribeWindow(HWND window);
// In z-order, topmost first.
std::vector<ShownWindow> VisibleWindows();
// True for windows of the calling thread: only their pages may be read from it (the secure desktop's taskbar and
// background belong to a thread of their own).
bool IsOnThisThread(HWND window);

}  // namespace uidriver
