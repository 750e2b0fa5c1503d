#pragma once

// The browser clean-up's host in the running program: the application's engine and worker pool, and its
// notification path for page requests, which hands them to the tray window.

#include "browsercleanup/BrowserCleanupHost.h"

class Zm5_App;

class AppBrowserCleanupHost final : public browsercleanup::BrowserCleanupHost {
 public:
  explicit AppBrowserCleanupHost(Zm5_App& app) : app_(app) {}

  IZemroCore* Core() override;
  void PostWorkerTask(std::function<void()> task) override;
  DWORD ShowPage(LPCWSTR page, int32_t flag, int32_t element, LPCWSTR urlSuffix) override;
  HICON ApplicationIcon(WPARAM size) override;

 private:
  Zm5_App& app_;
};
