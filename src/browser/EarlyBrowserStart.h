#pragma once

// Chromium takes seconds to start, which the first web window would wait for; while it starts, it takes the
// processors and some hundreds of megabytes. So it is started in the background once the program's own start is
// over: a second after an idle moment in which the main window was seen shown and painted, which is sooner than
// a user gets from there to a web window, and later than a program asked only to show its window and end ever
// runs. The start neither waits on Chromium nor runs on the UI thread. Where the in-process runtime serves, it
// starts nothing.

#include <cstdint>
#include <functional>

#include "crt/WinTypes.h"

class EarlyBrowserStart {
 public:
  // Milliseconds from the idle moment that saw the main window's picture to Chromium's start.
  static constexpr DWORD kDelayAfterPicture = 1000;

  // `start` starts the browser's process in the background (webview::StartChromiumEarly in the program).
  explicit EarlyBrowserStart(std::function<void()> start);
  ~EarlyBrowserStart();
  EarlyBrowserStart(const EarlyBrowserStart&) = delete;
  EarlyBrowserStart& operator=(const EarlyBrowserStart&) = delete;

  // An idle moment of the UI thread: `idleCount` counts the idle calls since the last message (0 for the first),
  // `mainWindow` is the main window once the browser library runs, null before.
  void OnIdle(LONG idleCount, HWND mainWindow);

 private:
  enum class Stage { kWaiting, kPictured, kStarted };

  void StopWake();

  const std::function<void()> start_;
  Stage stage_ = Stage::kWaiting;
  uint64_t dueTick_ = 0;
  // A thread timer whose only work is to end the idle stretch once the start is due, so that an idle moment
  // follows even when nothing else happens.
  UINT_PTR wakeTimer_ = 0;
};
