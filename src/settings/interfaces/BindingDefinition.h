#pragma once

// The text of an "RW" attribute: fields separated by ":", empty fields dropped, so doubled, leading and
// trailing colons change nothing. Field 1 is the type word; the path is field 2, or field 1 when it stands
// alone. There is no quoting: a path cannot hold ":".

#include <string>
#include <vector>

std::vector<std::u16string> SplitBindingDefinition(const std::u16string& definition);

struct BindingDefinition {
  std::u16string type;
  std::u16string path;
};

// False when the definition holds no field.
bool ParseBindingDefinition(const std::u16string& definition, BindingDefinition& parsed);
