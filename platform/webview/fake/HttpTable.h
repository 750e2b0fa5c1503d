#pragma once

#include <optional>
#include <string>

#include "webview/FakeRuntime.h"

namespace webview::fake {

// The table of http and https answers tests fill, by address without its fragment.
std::optional<HttpAnswer> HttpAnswerFor(const std::string& url);

}  // namespace webview::fake
