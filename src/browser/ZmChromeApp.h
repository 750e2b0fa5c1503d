#pragma once

// The embedded-browser part of the application object: it decides whether this process is one of the
// browser's sub-processes and starts the browser in the program's process.

#include <memory>
#include <string>

#include "browser/ZmChromeResourceLoader.h"
#include "browser/render/ClientApp.h"
#include "crt/WinTypes.h"
#include "htmlui/resources/UIApp.h"
#include "webview/CefTypes.h"

class ZmChromeApp : public UIApp {
 public:
  explicit ZmChromeApp(std::unique_ptr<kdw::ZmChromeResourceLoader> loader);

  // Hands the browser library this process's application object. The sub-process's result when this process
  // is one of the browser's sub-processes (it has then done its work); negative in the program's own process.
  int ExecuteProcess(HINSTANCE instance);
  // Starts the browser with the user agent, its cache and log under the application's data folder, and lets it
  // ask the resource loader for "res:" addresses; false when it cannot start (no data folder, or the library
  // refused).
  bool Initialize(const std::u16string& userAgent);
  // Deletes the browser's session cookies (those without an expiry); the visit runs on the browser's IO
  // thread. Nothing without a running browser.
  void DeleteSessionCookies();

  // The module the browser's process start was given.
  HINSTANCE GetInstanceHandle() override { return instance_; }
  // English: the browser part knows no setting of its own.
  WORD GetUILanguage() override;

  // Once the HTML engine and the UI resources are loaded, the browser may start.
  void SetBrowserReady(HINSTANCE instance);
  bool IsBrowserReady() const { return browserReady_; }
  bool IsBrowserSubProcess() const { return browserSubProcess_; }
  bool IsBrowserInitialized() const { return browserInitialized_; }

 private:
  bool browserSubProcess_ = false;
  CefMainArgs mainArgs_;
  CefRefPtr<ClientApp> processHandler_;
  bool browserInitialized_ = false;
  bool browserReady_ = false;
  HINSTANCE instance_ = nullptr;
};
