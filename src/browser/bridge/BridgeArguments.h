#pragma once

// Reading a bridge call's arguments: a missing list counts as empty, and an item of another type than the one
// asked for reads as an empty text, 0 or false.

#include <cstddef>
#include <string>

#include "webview/CefValues.h"

size_t ArgumentCount(const CefRefPtr<CefListValue>& arguments);
std::u16string TextArgument(const CefRefPtr<CefListValue>& arguments, size_t index);
int IntArgument(const CefRefPtr<CefListValue>& arguments, size_t index);
bool BoolArgument(const CefRefPtr<CefListValue>& arguments, size_t index);
// Null when the item is no list.
CefRefPtr<CefListValue> ListArgument(const CefRefPtr<CefListValue>& arguments, size_t index);
