#pragma once

// The fixed element forms a plain property control understands, tried in a fixed order against the
// control's own element; the first that matches reads or writes the value.

#include <optional>
#include <string>
#include <string_view>

#include "hlengine/DomElement.h"

namespace settings {

// std::nullopt when no readable form matches; a label is only written, so reading passes over it.
std::optional<std::u16string> ReadPropertyForm(const htmlayout::dom::element& control);
// False when no form matches; nothing is changed then.
bool WritePropertyForm(const htmlayout::dom::element& control, std::u16string_view text);

}  // namespace settings
