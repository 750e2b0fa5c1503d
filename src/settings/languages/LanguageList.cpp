/*
 * Reads the engine's packed language records in place and turns them into names, ids and flags.
 * Fetch takes over the pointer and the sizes, and the other methods go through Count, which limits
 * them to whole records. SetFlag writes back into the same buffer, whereas Records and Copy return
 * data of their own.
 */
#include "settings/languages/LanguageList.h"

#include <algorithm>
#include <cstring>

#include "engine/interfaces/IZemroCore.h"

namespace settings {

namespace {

// The name field reaches up to the id, so this length in UTF-16 units holds only while the id
// directly follows the name.
constexpr DWORD kNameLength = (kLanguageIdOffset - kLanguageNameOffset) / sizeof(char16_t);

// The name may fill its field without a terminator; it ends at the field's end then.
std::u16string ReadName(const BYTE* record) {
  std::u16string name;
  for (DWORD index = 0; index < kNameLength; ++index) {
    char16_t letter = 0;
    // Copied bytewise, since a field inside a byte buffer need not be aligned for its type.
    std::memcpy(&letter, record + kLanguageNameOffset + index * sizeof(char16_t), sizeof(letter));
    if (letter == 0) {
      break;
    }
    name.push_back(letter);
  }
  return name;
}

WORD ReadId(const BYTE* record) {
  WORD id = 0;
  std::memcpy(&id, record + kLanguageIdOffset, sizeof(id));
  return id;
}

}  // namespace

bool LanguageList::Fetch(IZemroCore& core) {
  // Dropping the old pointer first means that a failed call leaves an empty list and not the
  // records of an earlier one.
  Forget();
  BYTE* records = nullptr;
  DWORD count = 0;
  DWORD size = 0;
  if (core.GetLanguageList(&records, &count, &size, 1) == FALSE || records == nullptr) {
    return false;
  }
  records_ = records;
  count_ = count;
  size_ = size;
  return !Empty();
}

void LanguageList::Forget() {
  records_ = nullptr;
  count_ = 0;
  size_ = 0;
}

// The division drops a partial record at the end: with five records claimed but room for three and
// a half, the count is 3.
DWORD LanguageList::Count() const { return records_ == nullptr ? 0 : std::min(count_, size_ / kLanguageRecordSize); }

std::vector<LanguageRecord> LanguageList::Records() const {
  std::vector<LanguageRecord> records;
  for (DWORD index = 0; index < Count(); ++index) {
    const BYTE* record = records_ + index * kLanguageRecordSize;
    records.push_back({ReadName(record), ReadId(record), record[kLanguageFlagOffset] != 0});
  }
  return records;
}

// The mark goes into the engine's own buffer, and the loop runs on after a match, so records
// sharing an id are all marked.
void LanguageList::SetFlag(WORD id, bool flagged) {
  for (DWORD index = 0; index < Count(); ++index) {
    BYTE* record = records_ + index * kLanguageRecordSize;
    if (ReadId(record) == id) {
      record[kLanguageFlagOffset] = flagged ? 1 : 0;
    }
  }
}

std::vector<BYTE> LanguageList::Copy() const {
  return records_ == nullptr ? std::vector<BYTE>()
                             : std::vector<BYTE>(records_, records_ + Count() * kLanguageRecordSize);
}

std::optional<WORD> LanguageIdOf(const char16_t* text) {
  if (text == nullptr || *text == u'\0') {
    return std::nullopt;
  }
  DWORD number = 0;
  for (; *text != u'\0'; ++text) {
    if (*text < u'0' || *text > u'9') {
      return std::nullopt;
    }
    number = number * 10 + static_cast<DWORD>(*text - u'0');
    // Tested after each digit, so the number is at most 655359 here and cannot wrap. "65535"
    // passes, "65536" gives none.
    if (number > 0xFFFF) {
      return std::nullopt;
    }
  }
  return static_cast<WORD>(number);
}

LanguageList& SharedLanguageList() {
  static LanguageList list;
  return list;
}

}  // namespace settings
