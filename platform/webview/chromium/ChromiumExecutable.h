#pragma once

#include <string>

namespace webview::chromium {

// The Chromium to run: the file named by ZM_CHROMIUM when that is set (it must be an executable file), else
// "chromium" in a folder of PATH (only absolute folders count). Empty when there is none.
std::string ChromiumExecutable();

}  // namespace webview::chromium
