/*
 * Chooses the browser runtime from the environment and keeps the outcome in process-wide atomics.
 * UsesChromium and ChromiumMissing read them, and both answer false until RecordRuntime has stored
 * something else.
 */
#include "RuntimeChoice.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "chromium/ChromiumExecutable.h"
#include "webview/BrowserRuntime.h"

namespace webview::chromium {
namespace {

std::atomic<bool> running{false};
std::atomic<bool> missing{false};
std::atomic<bool> missingSaid{false};

}  // namespace

RuntimeChoice ChooseRuntime() {
  const char* asked = std::getenv("ZM_BROWSER");
  if (asked && std::string_view(asked) == "fake") {
    return {true, ""};
  }
  return {false, ChromiumExecutable()};
}

void RecordRuntime(bool chromiumRunning, bool chromiumMissing) {
  running.store(chromiumRunning);
  missing.store(chromiumMissing);
  // The exchange comes second, so a call without a missing Chromium does not use up the message;
  // of several calls that report one, only the first sees false and prints.
  if (chromiumMissing && !missingSaid.exchange(true)) {
    std::fprintf(stderr, "chromium not found: web pages are shown offline\n");
  }
}

}  // namespace webview::chromium

namespace webview {

bool UsesChromium() { return chromium::running.load(); }

bool ChromiumMissing() { return chromium::missing.load(); }

}  // namespace webview
