#pragma once

#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace window {

// Lets the calling thread's pending paints run, then writes every visible top-level window (popups included)
// to dir/NNNN-<class>-<title>.png, NNNN counting on across calls; answers the paths written.
std::vector<std::string> ScreenshotAll(const std::string& dir);

struct WindowPicture {
  HWND window = nullptr;
  std::string png;
};

// Lets the calling thread's pending paints run, then draws every visible top-level window (popups included) as
// it looks now, topmost first; a window without an area has no picture.
std::vector<WindowPicture> PictureAll();

}  // namespace window
