#pragma once

#include <optional>

#include <json/value.h>

#include "crt/WinTypes.h"
#include "webview/CefBrowser.h"

namespace webview::chromium {

// The window's mouse message as the parameters of Chromium's "Input.dispatchMouseEvent"; nullopt for any other
// message. The wheel's point comes on the screen and is taken into the window's client area.
std::optional<Json::Value> MouseEventOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window's key message as the library's key event; nullopt for any other message.
std::optional<CefKeyEvent> KeyEventOf(UINT message, WPARAM wParam, LPARAM lParam);
// A key event as the parameters of Chromium's "Input.dispatchKeyEvent".
Json::Value KeyEventParams(const CefKeyEvent& event);

}  // namespace webview::chromium
