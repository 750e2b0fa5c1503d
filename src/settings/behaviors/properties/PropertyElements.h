#pragma once

// Element changes shared by the property controls. Radios are checked through their control value so the
// engine unchecks the rest of their group; other boxes only have their checked state switched.

#include <string>
#include <string_view>

#include "hlengine/DomElement.h"

namespace settings {

// Missing elements are left alone.
void SetChecked(htmlayout::dom::element box, bool checked);
bool IsChecked(const htmlayout::dom::element& box);
// Checks the radio as a user click would, without leaving STATE_VISITED behind when it was not set before.
void CheckRadio(htmlayout::dom::element radio);

// The control value as text; empty for a missing element.
std::u16string ControlText(const htmlayout::dom::element& control);
void SetControlText(htmlayout::dom::element control, std::u16string_view text);

// Texts that held a secret (the proxy password) are overwritten before their memory goes back.
void WipeText(std::u16string& text);

std::u16string AttributeOr(const htmlayout::dom::element& element, const char* name, std::u16string_view fallback);

}  // namespace settings
