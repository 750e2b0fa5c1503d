#pragma once

// The functions pages call into the program by name, through the script bridge of the web-content windows, and
// the signature they share. The table is made before the program starts and never changes, so it is read
// without a lock.

#include <map>
#include <string>

#include "webview/CefValues.h"

class ZmChromiumWnd;

// `arguments` is null when the page gave no argument array (read as an empty one); `results` is null for a
// one-way call, which writes nothing. Results go in by index. A function keeps nothing between calls and
// reports no error to the page: a call that fails its checks leaves the results empty.
using JsBridgeFunction = void (*)(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                                  ZmChromiumWnd& window);

// Names compare exactly, so the command function is listed under both spellings pages use.
extern const std::map<std::u16string, JsBridgeFunction> JsBridgeFunctions;
