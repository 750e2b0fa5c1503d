#pragma once

// The condition functions pages name in "enable_when" and "show_when" ("is_snx_loaded()"): each asks the
// engine, the installed components, the system or the page itself.

#include "app/base/conditions/UiConditions.h"
#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

// `function` compares whole and case-sensitively, "()" included; a null or unknown one is true. `element`
// (may be null) is the element whose condition is evaluated; its reference count is as it was afterwards.
// A failing engine call makes its function false.
bool AnswerUiConditionFunction(LPCWSTR function, HELEMENT element, const UiConditionContext& context);
