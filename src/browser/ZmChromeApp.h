#pragma once

// The embedded-browser part of the application object: it decides whether this process is one of the
// browser's sub-processes and starts the browser in the program's process.

#include <memory>
#include <string>

#include "browser/ZmChromeResourceLoader.h"
#include "crt/WinTypes.h"
#include "htmlui/resources/UIApp.h"

class ZmChromeApp : public UIApp {
 public:
  explicit ZmChromeApp(std::unique_ptr<kdw::ZmChromeResourceLoader> loader);

  // The sub-process's result when this process is one of the browser's sub-processes (it has then done its
  // work); negative in the program's own process.
  int ExecuteProcess(HINSTANCE instance);
  // Starts the browser with the user agent and lets it ask the resource loader for "res:" addresses; false
  // when it cannot start.
  bool Initialize(const std::u16string& userAgent);
  // Deletes the browser's session cookies (those without an expiry); the visit runs on the browser's IO
  // thread. Nothing without a running browser.
  void DeleteSessionCookies();

  // The module the browser's process start was given.
  HINSTANCE GetInstanceHandle() override { return instance_; }

  bool IsBrowserSubProcess() const { return browserSubProcess_; }
  bool IsBrowserInitialized() const { return browserInitialized_; }

 private:
  HINSTANCE instance_ = nullptr;
  bool browserSubProcess_ = false;
  bool browserInitialized_ = false;
};
