#pragma once

#include <string>

#include "webview/CefTypes.h"

namespace webview::chromium {

// The layer's code of a failed load from Chromium's text of it ("net::ERR_NAME_NOT_RESOLVED"); a name the layer
// does not know is a plain failure.
CefErrorCode ErrorCodeOf(const std::string& errorText);

}  // namespace webview::chromium
