#pragma once

// The conversions between script values and the library's value lists that both directions of the page's
// bridge use. A value with no list form (undefined, null, objects that are not arrays, functions) leaves its
// item as it was; an item with no script form (null, binary, dictionary) becomes null.

#include <cstddef>

#include "webview/CefV8.h"
#include "webview/CefValues.h"

void CopyV8ValueToList(const CefRefPtr<CefListValue>& list, size_t index, const CefRefPtr<CefV8Value>& value);
// An empty array leaves the list as it was; otherwise the list takes the array's length and its elements.
void CopyV8ArrayToList(const CefRefPtr<CefV8Value>& array, const CefRefPtr<CefListValue>& list);
void CopyListItemToV8Array(const CefRefPtr<CefV8Value>& array, int index, const CefRefPtr<CefListValue>& list);
void CopyListToV8Array(const CefRefPtr<CefListValue>& list, const CefRefPtr<CefV8Value>& array);
