#pragma once

#include <string>
#include <vector>

#include "webview/CefBrowser.h"

namespace webview::chromium {

// The features a page gave "window.open" ("width=400", "left=10", ...), as the library's popup features.
CefPopupFeatures PopupFeaturesOf(const std::vector<std::string>& windowFeatures);
// The popup's window where and as large as the page asked, where it asked.
void PlacePopup(const CefPopupFeatures& features, CefWindowInfo& windowInfo);

}  // namespace webview::chromium
