#pragma once

#include "chromium/DevToolsConnection.h"

namespace webview::chromium {

// One listener for each event the browsers hear, handing it to the browser of its session or target: page and
// target events on the UI thread, navigation reasons, new frames and paused requests on the IO thread, script contexts
// on the renderer thread.
void ListenToPageEvents(DevToolsConnection& connection);

}  // namespace webview::chromium
