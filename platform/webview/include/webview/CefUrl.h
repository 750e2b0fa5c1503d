#pragma once

#include "webview/CefString.h"

struct CefURLParts {
  CefString spec;
  CefString scheme;
  CefString username;
  CefString password;
  CefString host;
  CefString port;
  CefString origin;
  CefString path;
  CefString query;
  CefString fragment;
};

// Splits an address by Chromium's rules: "standard" schemes (http, https, file, ftp, ws, wss and the custom
// schemes registered as standard) have an authority, a host in lower case, a port only when it is not the
// scheme's default and at least "/" as path; other schemes keep everything after the colon as their path.
// False for text without a valid scheme or a standard address without a host (file excepted).
bool CefParseURL(const CefString& url, CefURLParts& parts);
// The canonical address of the parts; false without scheme.
bool CefCreateURL(const CefURLParts& parts, CefString& url);
