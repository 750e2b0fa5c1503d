/*
 * Looks up and stores named texts under exact keys, building a temporary std::u16string from the
 * view because the map is searched by whole strings; an absent key reads as null, empty text or 0
 * and is not inserted.
 */
#include "htmlui/commands/ParamMap.h"

#include "crt/LeadingNumber.h"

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
  return found == end() ? 0 : crt::LeadingInt32(found->second);
}

bool ParamMap::Has(std::u16string_view key) const { return find(std::u16string(key)) != end(); }

void ParamMap::Set(std::u16string_view key, std::u16string_view value) {
  insert_or_assign(std::u16string(key), std::u16string(value));
}
