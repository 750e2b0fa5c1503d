#pragma once

// The ";"-separated fields of an adapter's value text, empty fields kept: "1;;x" has three.

#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

inline std::vector<std::u16string> SplitFields(std::u16string_view text) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (size_t at = text.find(u';'); at != std::u16string_view::npos; at = text.find(u';', start)) {
    fields.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  fields.emplace_back(text.substr(start));
  return fields;
}

}  // namespace sandbox
