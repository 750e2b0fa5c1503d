#pragma once

// The request with which a window owner asks its browser client for a browser.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

struct CefWindowCreateParams {
  HWND parent = nullptr;
  std::u16string windowName;
  // In the parent's client coordinates.
  RECT rect{};
  bool synchronous = false;
  std::string startUrl;
  std::string offlinePage;
  // The bridge functions' names; the client does not read them.
  std::vector<std::string> functionNames;
  bool popup = false;
};
