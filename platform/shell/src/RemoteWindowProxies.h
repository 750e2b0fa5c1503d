#pragma once

// Windows of other processes as seen here: proxy handles that stand for a window another process of the
// prefix published, and the messages sent through them.

#include <map>
#include <mutex>
#include <string>

#include "crt/WinTypes.h"

namespace shell {

class RemoteWindowProxies {
 public:
  // Null when no other process publishes a matching window.
  HWND Find(const std::u16string& className, const char16_t* windowName);
  bool IsProxy(HWND window);
  // 0 when the peer is gone.
  LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Target {
    std::u16string className;
    uint64_t remoteWindow = 0;
  };

  LRESULT Deliver(uint8_t kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::mutex mutex_;
  std::map<uintptr_t, Target> proxies_;
  uintptr_t nextProxy_ = 0x5A4D0000;
};

}  // namespace shell
