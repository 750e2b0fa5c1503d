#include "ChromiumArguments.h"

namespace webview::chromium {
namespace {

constexpr char kNoSandbox[] = "--no-sandbox";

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
  for (const std::string& switchText : launch.childSwitches) {
    if (!IsNoSandbox(switchText)) {
      arguments.push_back(switchText);
    }
  }
  if (launch.runsAsRoot) {
    arguments.push_back(kNoSandbox);
  }
  return arguments;
}

std::vector<std::string> SwitchesOf(const CefCommandLine& commandLine) {
  std::vector<CefString> argv;
  commandLine.GetArgv(argv);
  std::vector<std::string> switches;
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
