#pragma once

// Attribute reads of the list's elements, where a missing element reads as one without the attribute.

#include <string>

#include "hlengine/DomElement.h"

namespace listhelpers {

inline bool Has(const htmlayout::dom::element& he, const char* name) {
  return he.is_valid() && he.get_attribute(name) != nullptr;
}

inline std::u16string Attribute(const htmlayout::dom::element& he, const char* name) {
  const char16_t* value = he.is_valid() ? he.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"";
}

}  // namespace listhelpers
