#pragma once

// The login-cookie files another process of the suite leaves for this one: the user's data protection around
// UTF-16LE JSON text whose root is an array of cookie objects or an object whose member values are cookie
// objects. Each cookie goes into the embedded browser's global cookie store, so its pages are logged in.

#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "webview/CefCookie.h"

// A cookie as the file gives it, with the address it is set for.
struct LoginCookie {
  std::u16string url;
  CefCookie cookie;
};

// The cookies of the JSON text, in the root's order. A root that is neither array nor object, text that does not
// parse, or an element that is not an object gives none; a member of the wrong type skips its cookie.
std::vector<LoginCookie> ParseLoginCookies(const std::string& utf8Json);

// Installs the cookies of the file into the browser's global cookie store; a missing, short or unreadable file,
// a blob that does not open for this user or a browser not started installs nothing.
void ReadCookieJson(LPCWSTR path);
