/*
 * Puts together the command line that starts Chromium and gathers the switches that go into it.
 * ChromiumArguments lays out one launch in a fixed order: executable, pipe and profile switches,
 * housekeeping switches, the child's switches, then the test ones. SwitchesOf turns a
 * CefCommandLine into the kind of list childSwitches takes, and TestSwitches fills its list from
 * the environment.
 */
#include "ChromiumArguments.h"

#include <cstdlib>

namespace webview::chromium {
namespace {

constexpr char kNoSandbox[] = "--no-sandbox";

// The variable's value behind `switchName`; nothing when it is unset or empty.
void AddFromVariable(std::vector<std::string>& switches, const char* variable, const char* switchName) {
  const char* value = std::getenv(variable);
  if (value != nullptr && *value != '\0') {
    switches.push_back(std::string(switchName) + value);
  }
}

// Matches the bare switch and a form with a value, such as "--no-sandbox=1", but not a longer name
// that merely begins the same way.
bool IsNoSandbox(const std::string& switchText) {
  return switchText == kNoSandbox || switchText.starts_with(std::string(kNoSandbox) + "=");
}

}  // namespace

std::vector<std::string> ChromiumArguments(const ChromiumLaunch& launch) {
  std::vector<std::string> arguments{launch.executable, "--headless", "--remote-debugging-pipe",
                                     "--user-data-dir=" + launch.userDataFolder};
  if (!launch.userAgent.empty()) {
    arguments.push_back("--user-agent=" + launch.userAgent);
  }
  arguments.insert(arguments.end(), {"--no-first-run", "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync"});
  // A no-sandbox switch among the child's is dropped, so that runsAsRoot alone decides on it here.
  for (const std::string& switchText : launch.childSwitches) {
    if (!IsNoSandbox(switchText)) {
      arguments.push_back(switchText);
    }
  }
  if (launch.runsAsRoot) {
    arguments.push_back(kNoSandbox);
  }
  arguments.insert(arguments.end(), launch.testSwitches.begin(), launch.testSwitches.end());
  return arguments;
}

std::vector<std::string> TestSwitches() {
  std::vector<std::string> switches;
  AddFromVariable(switches, "ZM_CHROMIUM_TEST_SPKI", "--ignore-certificate-errors-spki-list=");
  AddFromVariable(switches, "ZM_CHROMIUM_TEST_HOST_RULES", "--host-resolver-rules=");
  return switches;
}

std::vector<std::string> SwitchesOf(const CefCommandLine& commandLine) {
  std::vector<CefString> argv;
  commandLine.GetArgv(argv);
  std::vector<std::string> switches;
  // Word 0 is the program. Reading ends at the first word that is no switch: "app --a b --c" gives
  // only "--a".
  for (size_t index = 1; index < argv.size(); ++index) {
    const std::string word = argv[index].ToString();
    if (word == "--" || !word.starts_with("--")) {
      break;
    }
    switches.push_back(word);
  }
  return switches;
}

}  // namespace webview::chromium
