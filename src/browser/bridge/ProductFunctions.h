#pragma once

// The page's questions about the installed product: its edition, its components, the partner offers, the
// detection of potentially unwanted programs and the secure DNS.

#include <cstdint>
#include <optional>
#include <string>

#include "browser/bridge/JsBridgeFunctions.h"
#include "crt/WinTypes.h"

// Result 0: the installed edition's word.
void JsGetProduct(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                  ZmChromiumWnd& window);
// With exactly one offer name: result 0 whether it may be shown, result 1 the reason code.
void JsShouldDisplayOfferForProduct(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                                    ZmChromiumWnd& window);
// Result 0: whether detection is on everywhere.
void JsGetPUPState(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                   ZmChromiumWnd& window);
// With exactly one boolean: switches detection for every shield and scan task.
void JsSetPUPState(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                   ZmChromiumWnd& window);
// With exactly one installer component id: result 0 whether it is installed.
void JsDoesComponentExist(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                          ZmChromiumWnd& window);
// Result 0: 0 without the secure DNS, 1 while its provider runs, 2 otherwise, 3 when it cannot run.
void JsGetSecureDNSState(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                         ZmChromiumWnd& window);

// "starter" for every type without a word of its own.
std::u16string ProductWord(int32_t editionType);
// `providerState`: the provider's state word, none without a provider or when its query fails.
int SecureDnsState(bool componentInstalled, std::optional<DWORD> providerState, uint32_t urgentNotifications);
