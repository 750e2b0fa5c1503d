#pragma once

// The browser clean-up's host in the running program: the application's engine, worker pool and icons, and its
// notification path for page requests, which hands them to the tray window.

#include "browsercleanup/BrowserCleanupHost.h"

class AppNotifications;
class ProgramIcons;
class ZmAppContext;

class AppBrowserCleanupHost final : public browsercleanup::BrowserCleanupHost {
 public:
  AppBrowserCleanupHost(ZmAppContext& context, const ProgramIcons& icons, AppNotifications& notifications)
      : context_(context), icons_(icons), notifications_(notifications) {}
  // The process's one browser scanner outlives the application: it must not keep its engine and worker pool.
  ~AppBrowserCleanupHost() override;
  AppBrowserCleanupHost(const AppBrowserCleanupHost&) = delete;
  AppBrowserCleanupHost& operator=(const AppBrowserCleanupHost&) = delete;

  ZmAppContext& Context() override { return context_; }
  void PostWorkerTask(std::function<void()> task) override;
  DWORD ShowPage(LPCWSTR page, int32_t flag, int32_t element, LPCWSTR urlSuffix) override;
  const ProgramIcons& Icons() override { return icons_; }

 private:
  ZmAppContext& context_;
  const ProgramIcons& icons_;
  AppNotifications& notifications_;
};
