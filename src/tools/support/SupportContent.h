#pragma once

// What a support package holds: four integer settings, each a flag of the package when nonzero, and the command
// parameters that set them. A request's parameters are all checked before any setting is written, so a bad one
// changes nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

namespace support {

// A request's named texts (a command's parameters).
using SupportParameters = std::map<std::u16string, std::u16string>;

// The named argument's text, `fallback` when it is absent (an empty one is present).
std::u16string ArgumentOr(const SupportParameters& arguments, const char16_t* name, std::u16string_view fallback);

struct ContentSetting {
  const char16_t* property;
  std::u16string_view parameter;
  DWORD flag;
};

std::span<const ContentSetting> ContentSettings();

// Decimal text with leading blanks and an optional sign, nothing after the digits but blanks, inside the 32-bit
// range; anything else is none.
std::optional<int32_t> ParseContentValue(std::u16string_view text);

struct ContentValue {
  const char16_t* property;
  int32_t value;
};

// The values of the content parameters present, in the table's order. A value that is not a 32-bit number
// answers none and `badParameter` names the first such parameter.
std::optional<std::vector<ContentValue>> ReadContentParameters(const SupportParameters& parameters,
                                                               std::u16string& badParameter);

// The package's flags from the four settings; one that cannot be read is not chosen.
DWORD ReadContentFlags(IZemroCore& core);

}  // namespace support
