/*
 * Stores values and child sections in two maps that share one case-insensitive order, and reads
 * numbers from the stored text on request. Dotted names are resolved by recursion, one level for
 * each dot. Both integer getters use the same parser with different limits, so they follow the
 * same rules and differ only in range.
 */
#include "engine/IniSection.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "utilities/TextHelpers.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Reads "  -7x" as -7. An empty text or a lone sign gives nothing.
std::optional<int64_t> ParseDecimal(std::u16string_view text, int64_t minimum, int64_t maximum) {
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) {
    ++pos;
  }
  const bool negative = pos < text.size() && text[pos] == u'-';
  if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
    ++pos;
  }
  if (pos >= text.size() || text[pos] < u'0' || text[pos] > u'9') {
    return std::nullopt;
  }
  // Accumulated on the negative side, which holds the one extra value of two's complement.
  int64_t value = 0;
  for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos) {
    const int digit = text[pos] - u'0';
    // Tests before multiplying, so the step below cannot overflow. With the 32-bit minimum and
    // value -214748364, digit 8 passes and reaches -2147483648, while digit 9 makes the bound
    // -214748363 and is refused.
    if (value < (minimum + digit) / 10) {
      return std::nullopt;
    }
    value = value * 10 - digit;
  }
  if (negative) {
    return value;
  }
  // Refuses 2147483648 for 32 bits although -2147483648 is accepted. For 64 bits this also keeps
  // the negation below from overflowing.
  if (value < -maximum) {
    return std::nullopt;
  }
  return -value;
}

}  // namespace

// Compares the shared length first, then puts the shorter name first: "Log" sorts before "Logs".
// "LOG" and "log" are equal and therefore name the same entry.
bool IniKeyLess::operator()(std::u16string_view left, std::u16string_view right) const {
  const int common = CompareNoCaseAsciiN(left.data(), right.data(), std::min(left.size(), right.size()));
  return common != 0 ? common < 0 : left.size() < right.size();
}

IniSection& IniSection::GetSection(std::u16string_view name) {
  const size_t dot = name.find(u'.');
  if (dot == std::u16string_view::npos) {
    return GetChild(name);
  }
  // "a.b.c" takes child "a" and passes "b.c" on to it.
  return GetChild(name.substr(0, dot)).GetSection(name.substr(dot + 1));
}

IniSection& IniSection::GetChild(std::u16string_view name) {
  auto found = children_.find(name);
  if (found == children_.end()) {
    // The returned reference survives later insertions, but not Clear on this section or a parent.
    found = children_.emplace(std::u16string(name), IniSection()).first;
  }
  return found->second;
}

std::u16string IniSection::GetValue(std::u16string_view key, std::u16string_view defaultValue) const {
  const auto found = values_.find(key);
  return std::u16string(found == values_.end() ? defaultValue : std::u16string_view(found->second));
}

int32_t IniSection::GetInt(std::u16string_view key, int32_t defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    return defaultValue;
  }
  const auto value =
      ParseDecimal(found->second, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return value ? static_cast<int32_t>(*value) : defaultValue;
}

int64_t IniSection::GetInt64(std::u16string_view key, int64_t defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    return defaultValue;
  }
  return ParseDecimal(found->second, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())
      .value_or(defaultValue);
}

void IniSection::SetValue(std::u16string_view key, std::u16string_view value) {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::u16string(key), std::u16string(value));
  } else {
    // Replaces only the value; the key keeps the spelling it was first stored with.
    found->second.assign(value);
  }
}

std::vector<std::u16string> IniSection::GetKeyNames() const {
  std::vector<std::u16string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    keys.push_back(key);
  }
  return keys;
}

void IniSection::Clear() {
  children_.clear();
  values_.clear();
}
