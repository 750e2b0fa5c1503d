#pragma once

// What a page shows of features the installed product does not have: an element with "available_for"
// (condition keywords) or "dependency" (components) is removed, disabled or hidden by its "unavailable"
// attribute when the product lacks it, and given back when the product has it again.

#include "app/base/conditions/UiConditions.h"
#include "hlengine/DomElement.h"

// The scope and every element under it, after the scope was measured again.
void ApplyUiAvailability(const htmlayout::dom::element& scope, const UiConditionContext& context);

// "unavailable" absent: an unavailable element is removed; "disabled": disabled or enabled; "hide_only":
// "force_hidden" set or removed; any other value: nothing.
void ApplyAvailabilityResult(htmlayout::dom::element target, bool available);
