/*
 * Keeps the account's computers as fixed-size records built from text lines. Add and Replace
 * change the working list, while List hands out a separate copy. One lock guards both, and Replace
 * takes it anew for each Add.
 */
#include "ZraSiteTable.h"

#include <algorithm>
#include <cstdlib>

#include "crt/Utf.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Cut to the field with its terminator.
void Fill(char16_t (&field)[kZrcSiteTextUnits], const std::string& text) {
  const std::u16string wide = crt::Utf8ToUtf16(text);
  // At most 256 units are copied, leaving the last of the 257 for the terminator.
  const size_t length = std::min(wide.size(), kZrcSiteTextUnits - 1);
  std::copy_n(wide.begin(), length, field);
  field[length] = u'\0';
}

uint32_t Number(const std::string& text) { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0)); }

}  // namespace

bool ZraSiteTable::Add(const std::string& description) {
  const std::vector<std::string> parts = Split(description, '|');
  if (parts.size() < 6) {
    return false;
  }
  ZrcSiteRecord site{};
  Fill(site.name, parts[0]);
  Fill(site.type, parts[1]);
  Fill(site.identifier, parts[2]);
  site.online = Number(parts[3]);
  site.flag = Number(parts[4]);
  site.state = Number(parts[5]);
  const std::lock_guard guard(lock_);
  sites_.push_back(site);
  return true;
}

void ZraSiteTable::Replace(const std::string& descriptions) {
  {
    const std::lock_guard guard(lock_);
    sites_.clear();
  }
  // An empty text splits into one empty part, which Add rejects, so the table stays empty.
  for (const std::string& description : Split(descriptions, ';')) {
    Add(description);
  }
}

const ZrcSitesList* ZraSiteTable::List() {
  const std::lock_guard guard(lock_);
  // The copy keeps the caller's records in place when a later Add makes `sites_` grow; only the
  // next List replaces them.
  handedOut_ = sites_;
  list_.count = static_cast<uint32_t>(handedOut_.size());
  list_.records = handedOut_.data();
  return &list_;
}
