#pragma once

// How the bridge returns JSON: a property tree over UTF-16 text written as the property-tree library's compact
// JSON (every value a JSON string, keys in insertion order, characters above U+00FF as \uXXXX, each half of a
// pair as its own escape) with one line feed at the end, stored as a string item of a result list.

#include <cstddef>
#include <string>

#include <boost/property_tree/ptree.hpp>

#include "webview/CefValues.h"

using JsonTree = boost::property_tree::basic_ptree<std::u16string, std::u16string>;

// The JSON text of the tree; empty when the tree has no JSON form (data beside children, data at the root).
std::u16string JsonText(const JsonTree& tree);
// A tree with no JSON form stores nothing.
void SetFirstListString(const JsonTree& tree, const CefRefPtr<CefListValue>& list);
void SetListStringAt(size_t index, const CefRefPtr<CefListValue>& list, const JsonTree& tree);
