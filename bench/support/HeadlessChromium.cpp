/*
 * Checks that Chromium can be executed and builds the argument list for one headless screenshot.
 */
#include "HeadlessChromium.h"

#include <unistd.h>

bool ChromiumInstalled() { return access(kChromium, X_OK) == 0; }

std::vector<std::string> ChromiumScreenshotCommand(const std::string& page, const std::string& screenshot,
                                                   const std::string& profile, int width, int height) {
  // A width of 800 and a height of 600 give --window-size=800,600.
  std::vector<std::string> command = {kChromium, "--headless", "--screenshot=" + screenshot,
                                      "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                                      "--user-data-dir=" + profile};
  // Chromium refuses to start its sandbox as root.
  if (geteuid() == 0) {
    command.emplace_back("--no-sandbox");
  }
  command.push_back("file://" + page);
  return command;
}
