/*
 * Picks a translation by trying three languages in turn and returning the first entry found.
 * FindLanguage gives a pointer into the caller's entries, or null to pass on to the next language.
 */
#include "settings/fileinfo/VersionTranslation.h"

#include <algorithm>
#include <initializer_list>

namespace {

WORD LanguageOf(DWORD entry) { return static_cast<WORD>(entry & 0xFFFF); }

const DWORD* FindLanguage(std::span<const DWORD> entries, WORD language) {
  const auto exact =
      std::find_if(entries.begin(), entries.end(), [language](DWORD entry) { return LanguageOf(entry) == language; });
  if (exact != entries.end()) {
    return &*exact;
  }
  // An entry of language 0x0809 serves a user of 0x0409, as both low bytes are 09.
  const auto byLowByte = std::find_if(entries.begin(), entries.end(), [language](DWORD entry) {
    return (LanguageOf(entry) & 0xFF) == (language & 0xFF);
  });
  return byLowByte != entries.end() ? &*byLowByte : nullptr;
}

}  // namespace

DWORD ChooseVersionTranslation(std::span<const DWORD> entries, LANGID userLanguage) {
  for (const WORD language : {static_cast<WORD>(userLanguage), WORD{0}, WORD{9}}) {
    if (const DWORD* found = FindLanguage(entries, language)) {
      return *found;
    }
  }
  return entries.front();
}
