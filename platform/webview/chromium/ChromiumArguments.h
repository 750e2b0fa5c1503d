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
  // Last: what only the end-to-end test asks for (TestSwitches).
  std::vector<std::string> testSwitches;
};

// The process's arguments, the executable first. Chromium's sandbox stays on unless the program runs as root,
// where Chromium cannot start with it: "--no-sandbox" is passed then, and only then.
std::vector<std::string> ChromiumArguments(const ChromiumLaunch& launch);

// "--ignore-certificate-errors-spki-list=" the value of ZM_CHROMIUM_TEST_SPKI and "--host-resolver-rules=" the
// value of ZM_CHROMIUM_TEST_HOST_RULES, each only when its variable is set and not empty: the end-to-end test sends
// the maker's host name to its TLS loopback server, whose key it names. A program run by a user has neither.
std::vector<std::string> TestSwitches();

// The switches of a command line in the order they were added.
std::vector<std::string> SwitchesOf(const CefCommandLine& commandLine);

}  // namespace webview::chromium
