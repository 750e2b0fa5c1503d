#pragma once

// The check through which a web page applies the program's own rules to its elements: which components they
// depend on, the condition they are available under, and their text in the UI language.

#include <optional>
#include <string>

#include "browser/bridge/JsBridgeFunctions.h"
#include "crt/WinTypes.h"

// Each argument a list of three texts (components separated by ";", a condition keyword, a text id); result i:
// the JSON object for argument i with "depend", "avail" and "html" for the items that are not empty. Any other
// argument leaves its result without a value.
void JsVisitDOM(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                ZmChromiumWnd& window);

// A text id in the UI language: "-name" a named text, digits a string resource. Nothing for an empty id, the id
// "null", a text not found, and an English UI, whose pages keep their own texts.
std::optional<std::u16string> LocalizeTextId(const std::u16string& id, WORD uiLanguage);
