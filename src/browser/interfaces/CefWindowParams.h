#pragma once

// The parameters of one web-content window: what an HTML window asks the application for when a page
// holds an embedded-browser element, and what the window keeps and reports when its page is there.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

struct CefWindowParams {
  std::string loading;  // UTF-8 address of the page shown while a web address loads
  std::string offline;  // UTF-8 address of the page shown after a load error
  std::u16string className;
  // The id of the HTML element that hosts the window.
  std::u16string id;
  std::u16string url;
  std::string content;  // UTF-8 page text shown in place of an address
  HWND parent = nullptr;
  // The page's size as the page reported it; 0 in the window's own record.
  int32_t contentWidth = 0;
  int32_t contentHeight = 0;
};

// A web-content window tells the window that hosts it that its page has loaded: wParam points at its
// CefWindowParams, lParam is its own window, and the record may be read only while that window exists. Sent
// with lParam 0 and a record that lives for the send, when the page itself reports its size.
inline constexpr UINT WM_ZM_BROWSER_READY = 0xA710;
