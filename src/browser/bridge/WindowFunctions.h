#pragma once

// The page's calls about its own window and the program's windows: commands for the tray window's queue, the
// message box, the page's size, reloading the window's address and the screen's scaling.

#include "browser/bridge/JsBridgeFunctions.h"

// Queues text argument 0 for the tray window, owned by this window's parent; refused commands are dropped.
void JsZmCommand(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                 ZmChromiumWnd& window);
// Shows a non-empty text argument 0 with an OK button; result 0: the answer.
void JsZmMessageBox(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                    ZmChromiumWnd& window);
// Sends the parent the ready message with a copy of the window's parameters holding integer arguments 0 and 1
// as the content's width and height.
void JsInitWindow(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                  ZmChromiumWnd& window);
// Loads the window's stored address again.
void JsReloadIPM(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                 ZmChromiumWnd& window);
// Result 0: the screen's mean logical DPI as a share of 96, in whole per cent.
void JsGetDPIScalingFactor(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                           ZmChromiumWnd& window);

double DpiScalingFactor(int horizontalDpi, int verticalDpi);
