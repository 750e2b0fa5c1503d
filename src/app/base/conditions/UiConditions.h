#pragma once

// The one definition of the condition keywords pages are shown by ("available_for", "dependency", "()"
// conditions, tiles): the keywords, "!" before one, "&"/"|" lists of them, the <feature>_enabled rule and
// component lists. Keywords compare exactly and case-sensitively; a blank belongs to the keyword.

#include <cstdint>
#include <functional>
#include <string>

#include "app/base/runtime/ProductState.h"
#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "suite/util/CZemroUtil.h"

// What the keywords are answered from: the application's product state (only read), the engine (null when
// there is none), the utility object and the application's UI values.
struct UiConditionContext {
  ProductState& product;
  IZemroCore* core;
  CZemroUtil& util;
  std::function<int(LPCWSTR name, void* buffer, DWORD size)> loadUiValue;
};

// Null or empty: true. One leading "!" inverts the rest; a keyword outside the table is a ";"-separated list of
// edition code words, true when one is the installed edition's.
bool EvaluateUiCondition(LPCWSTR keyword, const UiConditionContext& context);
// Left to right with no precedence: an operand after "&" is only evaluated while the result is true, one after
// "|" only while it is false. A list with no operand is false.
bool EvaluateUiConditions(LPCWSTR conditions, const UiConditionContext& context);
// True for a null or empty list, else when one of its ";"-separated components is installed; `extra`, when
// given, gets the component check's extra value of the last component asked.
bool IsAnyComponentInstalled(LPCWSTR components, int32_t* extra, const UiConditionContext& context);
