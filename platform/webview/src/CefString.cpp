/*
 * Converts between the UTF-8 that callers pass and the UTF-16 kept inside.
 */
#include "webview/CefString.h"

#include "crt/Utf.h"

CefString::CefString(std::string_view utf8) : text_(crt::Utf8ToUtf16(utf8)) {}

std::string CefString::ToString() const { return crt::Utf16ToUtf8(text_); }

void CefString::FromString(std::string_view utf8) { text_ = crt::Utf8ToUtf16(utf8); }
