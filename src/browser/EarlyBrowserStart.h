#pragma once

// Chromium takes seconds to start, which the first web window would wait for. Once the main window is in sight,
// it is started in the background, so that window finds it running. The main window's first picture comes first:
// the start waits for an idle moment after the one in which the main window was seen shown and painted, and the
// start itself neither waits on Chromium nor runs on the UI thread. Where the in-process runtime serves, it starts
// nothing.

#include <functional>

#include "crt/WinTypes.h"

class EarlyBrowserStart {
 public:
  // `start` starts the browser's process in the background (webview::StartChromiumEarly in the program).
  explicit EarlyBrowserStart(std::function<void()> start);

  // An idle moment of the UI thread: `idleCount` counts the idle calls since the last message (0 for the first),
  // `mainWindow` is the main window once the browser library runs, null before.
  void OnIdle(LONG idleCount, HWND mainWindow);

 private:
  enum class Stage { kWaiting, kPictured, kStarted };

  const std::function<void()> start_;
  Stage stage_ = Stage::kWaiting;
};
