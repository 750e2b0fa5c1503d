#pragma once

#include <string>

namespace webview::chromium {

// The page's function that hands a call of the bridge to the host: a DevTools binding.
inline constexpr char kBridgeBinding[] = "zmBridgeCall";
// The page's function by which the host calls a callback the page kept: (key, array of arguments).
inline constexpr char kBridgeAnswer[] = "zmBridgeAnswer";

// The script that runs in every new document, main frame and child frames alike, before the page's own scripts:
// `ZmCommand`, `app.sendMessage` and `app.asyncCall` as the program's extension defines them, each raising
// "Invalid method arguments" where the extension's handler would. A call reaches the binding as JSON
// {"function": native name, "arguments": [type-tagged values]}; a tagged value is {"t": kind, "v": value} with
// the kinds undefined, null, bool, int, double (non-finite ones as "NaN", "Infinity", "-Infinity"), string,
// array, object and function (a callback the page keeps; its key as value). History navigation does nothing.
const std::string& BridgeScript();

}  // namespace webview::chromium
