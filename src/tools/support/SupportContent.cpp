/*
 * Maps the content parameters of a request to engine settings, and those settings to the flag bits
 * a package is written with. One table drives both directions: ReadContentParameters walks it to
 * turn texts into pairs of property and value without touching the engine, and ReadContentFlags
 * walks it to read the properties back from the core. ParseContentValue decides which texts count
 * as numbers.
 */
#include "tools/support/SupportContent.h"

#include <array>
#include <limits>

#include "engine/interfaces/SettingNames.h"

namespace support {
namespace {

// The flags are separate bits, so they combine by OR: systemInfo and miniDumps give 1 | 4 = 5. The
// row order also decides which of several bad parameters is reported.
constexpr std::array<ContentSetting, 4> kContentSettings{{
    {settings_keys::kSupportSystemInfo, u"systemInfo", 1},
    {settings_keys::kSupportSystemLog, u"systemLog", 2},
    {settings_keys::kSupportMinidumps, u"miniDumps", 4},
    {settings_keys::kSupportFullDumps, u"fullDumps", 8},
}};

bool IsBlank(char16_t character) { return character == u' ' || character == u'\t'; }

size_t SkipBlanks(std::u16string_view text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) {
    ++at;
  }
  return at;
}

}  // namespace

std::u16string ArgumentOr(const SupportParameters& arguments, const char16_t* name, std::u16string_view fallback) {
  const auto found = arguments.find(name);
  return found != arguments.end() ? found->second : std::u16string(fallback);
}

std::span<const ContentSetting> ContentSettings() { return kContentSettings; }

std::optional<int32_t> ParseContentValue(std::u16string_view text) {
  size_t at = SkipBlanks(text, 0);
  const bool negative = at < text.size() && text[at] == u'-';
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
    ++at;
  }
  const size_t firstDigit = at;
  int64_t magnitude = 0;
  // One above the 32-bit maximum, 2147483648, because the magnitude is gathered without its sign
  // and -2147483648 must fit.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    magnitude = magnitude * 10 + (text[at] - u'0');
    // Checked after each digit, so the 64-bit magnitude cannot overflow however many digits
    // follow.
    if (magnitude > kLimit) {
      return std::nullopt;
    }
  }
  if (at == firstDigit || SkipBlanks(text, at) != text.size() || (!negative && magnitude == kLimit)) {
    return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::optional<std::vector<ContentValue>> ReadContentParameters(const SupportParameters& parameters,
                                                               std::u16string& badParameter) {
  std::vector<ContentValue> values;
  for (const ContentSetting& setting : kContentSettings) {
    const auto found = parameters.find(std::u16string(setting.parameter));
    if (found == parameters.end()) {
      continue;
    }
    const std::optional<int32_t> value = ParseContentValue(found->second);
    if (!value) {
      badParameter = setting.parameter;
      return std::nullopt;
    }
    values.push_back({setting.property, *value});
  }
  return values;
}

DWORD ReadContentFlags(IZemroCore& core) {
  DWORD flags = 0;
  for (const ContentSetting& setting : kContentSettings) {
    int32_t value = 0;
    if (core.GetPropertyInt(setting.property, &value) == 0 && value != 0) {
      flags |= setting.flag;
    }
  }
  return flags;
}

}  // namespace support
