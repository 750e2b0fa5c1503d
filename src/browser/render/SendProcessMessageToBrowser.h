#pragma once

// A message from the page to the browser process, through the browser of the current script context; with no
// such browser it is dropped.

#include <string>

#include "webview/CefV8.h"

// The array's elements, when one is given, become the message's arguments.
void SendProcessMessageToBrowser(const std::string& name, const CefRefPtr<CefV8Value>& arguments);
