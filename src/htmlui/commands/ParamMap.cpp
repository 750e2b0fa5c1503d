#include "htmlui/commands/ParamMap.h"

#include <algorithm>
#include <limits>

namespace {

// The C locale's white space, as strtol skips it.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int32_t ReadDecimal(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
    negative = text[at] == u'-';
    ++at;
  }
  // Counted in the negative range, which holds the one value the positive range lacks.
  constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
  int64_t value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    value = std::max(value * 10 - (text[at] - u'0'), kLowest);
  }
  if (!negative) {
    return static_cast<int32_t>(std::min<int64_t>(-value, std::numeric_limits<int32_t>::max()));
  }
  return static_cast<int32_t>(value);
}

}  // namespace

const char16_t* ParamMap::Find(std::u16string_view key) const {
  const auto found = find(std::u16string(key));
  return found == end() ? nullptr : found->second.c_str();
}

std::u16string ParamMap::Get(std::u16string_view key) const {
  const auto found = find(std::u16string(key));
  return found == end() ? std::u16string() : found->second;
}

int32_t ParamMap::GetInt(std::u16string_view key) const {
  const auto found = find(std::u16string(key));
  return found == end() ? 0 : ReadDecimal(found->second);
}

bool ParamMap::Has(std::u16string_view key) const { return find(std::u16string(key)) != end(); }

void ParamMap::Set(std::u16string_view key, std::u16string_view value) {
  insert_or_assign(std::u16string(key), std::u16string(value));
}
