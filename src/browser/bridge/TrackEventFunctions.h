#pragma once

// Usage events a page reports, filed under the page's address.

#include <string>

#include "browser/bridge/JsBridgeFunctions.h"

// Text arguments: 0 "view" (a page view; anything else is a click), 1 the action.
void JsTrackEvent(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                  ZmChromiumWnd& window);

// The address's first 60 characters without the scheme, the query, the fragment and a ".htm" or ".html" ending;
// "..." follows when it still has all 60.
std::u16string TrackEventCategory(const std::u16string& url);
