#pragma once

#include <string>
#include <vector>

namespace window {

// Lets the calling thread's pending paints run, then writes every visible top-level window (popups included)
// to dir/NNNN-<class>-<title>.png, NNNN counting on across calls; answers the paths written.
std::vector<std::string> ScreenshotAll(const std::string& dir);

}  // namespace window
