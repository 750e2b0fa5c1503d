#pragma once

// The scheduler of toaster popups. The window framework only closes them all when the application exits.

class ZmToasterManager {
 public:
  ZmToasterManager() = default;
  virtual ~ZmToasterManager() = default;
  ZmToasterManager(const ZmToasterManager&) = delete;
  ZmToasterManager& operator=(const ZmToasterManager&) = delete;

  // Sets the closing flag, so nothing new is shown meanwhile, and closes every popup.
  virtual void CloseAll();
  bool IsClosing() const { return closing_; }

 private:
  bool closing_ = false;
};
