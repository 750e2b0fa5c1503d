#pragma once

// Building version resources in the home binary layout (VS_VERSIONINFO: nodes of length, value length,
// type, key and value, each part aligned to 4 bytes, children after the value), for devtools/rcpack and
// tests. The description rcpack reads is UTF-8 lines "<key>=<value>": FileVersion and ProductVersion as
// "a.b.c.d" (fewer parts are padded with 0), FileType "app" or "dll", Language and CodePage in
// hexadecimal, any other key a text of the string table ("CompanyName=...").

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace modules {

struct VersionDescription {
  std::array<uint16_t, 4> fileVersion{};
  std::array<uint16_t, 4> productVersion{};
  bool dll = true;
  uint16_t language = 0x0409;
  uint16_t codePage = 1200;
  std::vector<std::pair<std::u16string, std::u16string>> strings;
};

// Empty for a line without "=", a malformed version or number.
std::optional<VersionDescription> ParseVersionDescription(std::string_view text);
std::vector<uint8_t> BuildVersionResource(const VersionDescription& description);

}  // namespace modules
