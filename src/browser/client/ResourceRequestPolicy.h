#pragma once

// The browser client's resource hooks: which requests go through, which are rewritten or refused, and what
// serves the program's own resources. Called on the browser library's IO thread, one request after another;
// they reach only the process-wide application, the settings and its resource loader.

#include "webview/CefBrowser.h"

// True cancels the request: every scheme but the program's own, https from a host that is not friendly (nor
// asked for by a friendly page), and an address that does not parse. An element address becomes its
// remote-content request address.
bool CancelResourceRequest(const CefRefPtr<CefFrame>& frame, const CefRefPtr<CefRequest>& request);

// The program's bytes for the request, a redirect its resources ask for, or none (the library then loads
// the address its own way).
CefRefPtr<CefResourceHandler> MakeResourceHandler(const CefRefPtr<CefRequest>& request);
