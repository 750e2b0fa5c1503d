#pragma once

// How the sandbox adapters read and write the controls inside their bound element: found by id (the first
// in document order, at any depth), a check box by its checked state, a number as the leading decimal of the
// control's value text, a radio group by the "val" of its checked radio, or by its own value when it is a
// choice control without radios.

#include <cstdint>
#include <string_view>
#include <vector>

#include "hlengine/DomElement.h"

namespace sandbox {

using htmlayout::dom::element;

element ChildById(const element& bound, std::u16string_view id);
// True only when every one was found.
bool AllFound(const std::vector<element>& controls);
bool IsChecked(const element& control);
void SetChecked(element control, bool checked);
int32_t IntegerOf(const element& control);
void SetInteger(element control, int32_t value);
int32_t RadioGroupValue(const element& group);
// Checks the radio whose "val" is the number and clears the others; none is checked for a number no radio has.
void SetRadioGroupValue(const element& group, int32_t value);

}  // namespace sandbox
