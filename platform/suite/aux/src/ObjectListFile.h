#pragma once

// The text of an object list's file: written by the list and read back by it, nothing else.

#include <string>
#include <string_view>
#include <vector>

#include "suite/aux/IkdwObject.h"

namespace suite::aux {

struct ObjectListContent {
  std::u16string elementName;
  IkdwObject root{true};
  std::vector<IkdwObject> entries;
};

// Throws XMLException for anything but a file this writer could have made.
ObjectListContent ReadObjectListFile(std::string_view bytes);
std::string WriteObjectListFile(const std::u16string& elementName, const IkdwObject& root,
                                const std::vector<const IkdwObject*>& entries);

}  // namespace suite::aux
