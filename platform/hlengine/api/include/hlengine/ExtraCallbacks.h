#pragma once

#include <functional>

#include "crt/WinTypes.h"

namespace hlengine {

// The function objects the four extra setters install. The engine asks the first before it closes a
// popup menu by a press outside or by Escape; the others are kept for the engine's remote loading.
using BeforeMenuClose = std::function<bool(HWND popupWindow)>;
using CookieStore = std::function<void(LPCWSTR name, LPCWSTR content, LPCWSTR path, LONGLONG expiration)>;
using BuildCookie = std::function<UINT(LPCWSTR path, LPWSTR buffer, UINT size)>;
using RemoteContentLog = std::function<void(LPCWSTR url)>;

// What the engine module keeps: its four setters fill it, and the engine finds it in whichever loaded
// module exports kExtraCallbacksSymbol (a function answering its address).
struct ExtraCallbackSet {
  BeforeMenuClose beforeMenuClose;
  CookieStore cookieStore;
  BuildCookie buildCookie;
  RemoteContentLog remoteContentLog;
};
inline constexpr const char* kExtraCallbacksSymbol = "zmhtmlayout_extra_callbacks";
using ExtraCallbacksFunction = ExtraCallbackSet* (*)();

// The engine's own set, for a process that links the engine without loading its module; a callback set
// here wins over the module's.
void SetBeforeMenuCloseCallback(BeforeMenuClose callback);
void SetCookieStoreCallback(CookieStore callback);
void SetBuildCookieCallback(BuildCookie callback);
void SetRemoteContentLogCallback(RemoteContentLog callback);

// The installed callbacks; empty ones when neither set has them.
const BeforeMenuClose& BeforeMenuCloseCallback();
const CookieStore& CookieStoreCallback();
const BuildCookie& BuildCookieCallback();
const RemoteContentLog& RemoteContentLogCallback();

}  // namespace hlengine
