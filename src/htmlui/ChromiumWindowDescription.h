#pragma once

// What an HTML window asks the application for when a page holds an embedded-browser element.

#include <string>

#include "crt/WinTypes.h"

struct ZmChromiumWindowDescription {
  std::u16string url;
  std::u16string className;
  std::u16string id;
  std::string loading;  // UTF-8, empty when absent
  std::string offline;
  std::string content;
  HWND parent = nullptr;
};
