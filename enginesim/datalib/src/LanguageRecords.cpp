/*
 * Converts between the stored language list and a contiguous block of fixed-size binary records.
 * Load rebuilds the block entry by entry, and ListText turns such a block back into the list.
 * Pointers from Data hold only until the next Load.
 */
#include "LanguageRecords.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>

#include "EngineStore.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"

namespace enginesim {
namespace {

// The name field reaches up to the id, so the distance between the two offsets gives its width.
constexpr size_t kNameCharacters = (kLanguageIdOffset - kLanguageNameOffset) / sizeof(char16_t);

bool AppendRecord(std::vector<BYTE>& records, const std::string& entry) {
  // Splitting at the first and last colon lets a name hold colons itself: "9:a:b:1" has the name
  // "a:b".
  const size_t first = entry.find(':');
  const size_t last = entry.rfind(':');
  if (first == std::string::npos || first == last) {
    return false;
  }
  const std::optional<int32_t> id = ParseDecimal(entry.substr(0, first));
  const std::optional<int32_t> installed = ParseDecimal(entry.substr(last + 1));
  // The id must fit the record's 16 bits. All checks come before the block grows, so a refused
  // entry leaves no half-filled record.
  if (!id || !installed || *id <= 0 || *id > 0xFFFF) {
    return false;
  }
  std::u16string name = crt::Utf8ToUtf16(entry.substr(first + 1, last - first - 1));
  name.resize(std::min(name.size(), kNameCharacters - 1));
  const size_t start = records.size();
  // The added bytes are zero, which terminates the name, shortened above by one character for
  // this.
  records.resize(start + kLanguageRecordSize);
  BYTE* record = records.data() + start;
  std::memcpy(record + kLanguageNameOffset, name.data(), name.size() * sizeof(char16_t));
  const uint16_t languageId = static_cast<uint16_t>(*id);
  std::memcpy(record + kLanguageIdOffset, &languageId, sizeof languageId);
  record[kLanguageFlagOffset] = *installed != 0 ? 1 : 0;
  return true;
}

}  // namespace

void LanguageRecords::Load(const std::string& list) {
  records_.clear();
  std::istringstream entries(list);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    AppendRecord(records_, entry);
  }
}

DWORD LanguageRecords::Count() const { return static_cast<DWORD>(records_.size() / kLanguageRecordSize); }

std::string LanguageRecords::ListText(const BYTE* records, DWORD count) {
  std::string list;
  for (DWORD index = 0; index < count; ++index) {
    const BYTE* record = records + static_cast<size_t>(index) * kLanguageRecordSize;
    uint16_t id = 0;
    std::memcpy(&id, record + kLanguageIdOffset, sizeof id);
    std::u16string name(kNameCharacters, u'\0');
    std::memcpy(name.data(), record + kLanguageNameOffset, kNameCharacters * sizeof(char16_t));
    // Cuts the padding at the first null; c_str() supplies one even when the field is full.
    name.resize(std::char_traits<char16_t>::length(name.c_str()));
    if (!list.empty()) {
      list += ';';
    }
    list += std::to_string(id) + ":" + crt::Utf16ToUtf8(name) + ":" + (record[kLanguageFlagOffset] != 0 ? "1" : "0");
  }
  return list;
}

}  // namespace enginesim
