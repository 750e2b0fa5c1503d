#pragma once

// Named texts: a command's parameters and results, and the named arguments of dialogs and pages. Keys are
// compared exactly (case-sensitive, ordinal); the order of keys is the map's.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class ParamMap : public std::map<std::u16string, std::u16string> {
 public:
  using map::map;

  // The value's characters, null when the key is absent.
  const char16_t* Find(std::u16string_view key) const;
  // Empty when the key is absent.
  std::u16string Get(std::u16string_view key) const;
  // Reads the value as the home platform's strtol reads decimal text with its 32-bit long: white space
  // skipped, an optional sign, digits up to the first other character, saturating at the 32-bit limits. 0
  // when the key is absent or no digit follows.
  int32_t GetInt(std::u16string_view key) const;
  // Also true with an empty value.
  bool Has(std::u16string_view key) const;
  // Inserts the key with the value, or replaces the value of the key (compared exactly).
  void Set(std::u16string_view key, std::u16string_view value);
};
