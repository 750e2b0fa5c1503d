#pragma once

// The program's status for the pages: the main status as a word, and the whole status record as JSON.

#include <cstdint>
#include <string>

#include "browser/bridge/JsBridgeFunctions.h"
#include "browser/bridge/ProgramStatusRecord.h"
#include "browser/render/ListJsonText.h"

// Result 0: the main status's word, empty for a status without one.
void JsGetProgramMainStatus(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                            ZmChromiumWnd& window);
// Result 0: the status record's fields as one JSON object.
void JsGetProgramGlobalState(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                             ZmChromiumWnd& window);

std::u16string MainStatusWord(uint32_t mainStatus);
// Fifteen keys, "MainStatus" first, every value a text.
JsonTree ProgramGlobalStateTree(const ProgramStatusRecord& record);
