#pragma once

#include <string>
#include <vector>

#include "webview/CefCommandLine.h"

namespace webview::chromium {

// What one start of Chromium is made of.
struct ChromiumLaunch {
  std::string executable;
  std::string userDataFolder;
  std::string userAgent;  // empty: Chromium's own
  // "--name" or "--name=value", as the application's browser-process handler gave them to a child process.
  std::vector<std::string> childSwitches;
  bool runsAsRoot = false;
};

// The process's arguments, the executable first. Chromium's sandbox stays on unless the program runs as root,
// where Chromium cannot start with it: "--no-sandbox" is passed then, and only then.
std::vector<std::string> ChromiumArguments(const ChromiumLaunch& launch);

// The switches of a command line in the order they were added.
std::vector<std::string> SwitchesOf(const CefCommandLine& commandLine);

}  // namespace webview::chromium
