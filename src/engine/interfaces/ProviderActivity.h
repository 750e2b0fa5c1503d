/*
 * Converts between the raw bytes of a provider's state record and a plain struct of two texts and
 * two counters. Reading and writing share one set of offsets and one address helper, so both
 * directions agree on the layout. A zeroed record reads as empty texts and zero counters.
 */
#pragma once

// The activity fields of a provider's state record: its last scanned and last infected objects (zero-ended
// texts of up to 262 characters at bytes 4 and 528) and its two counters (32-bit, at bytes 1052 and 1056).

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/interfaces/ProviderStateRecord.h"

struct ProviderActivity {
  std::u16string lastScanned;
  std::u16string lastInfected;
  DWORD firstCounter = 0;
  DWORD secondCounter = 0;
};

namespace provider_activity {

inline constexpr size_t kLastScannedOffset = 4;
inline constexpr size_t kLastInfectedOffset = 528;
// The fields adjoin: 262 characters take 524 bytes, so the text at 4 ends at 528 and the one at
// 528 ends at 1052.
inline constexpr size_t kTextCharacters = 262;
inline constexpr size_t kFirstCounterOffset = 1052;
inline constexpr size_t kSecondCounterOffset = 1056;

// Offsets count from the record's start, but `unnamed` begins after the 4-byte state word, so 528
// becomes index 524. An offset below 4 would wrap around.
inline BYTE* At(ProviderStateRecord& record, size_t offset) { return record.unnamed + (offset - sizeof(DWORD)); }
inline const BYTE* At(const ProviderStateRecord& record, size_t offset) {
  return record.unnamed + (offset - sizeof(DWORD));
}

// The search stops at the field's end, so a text without a zero yields all 262 characters.
inline std::u16string ReadText(const ProviderStateRecord& record, size_t offset) {
  char16_t text[kTextCharacters];
  std::memcpy(text, At(record, offset), sizeof(text));
  return std::u16string(text, std::find(text, text + kTextCharacters, u'\0'));
}

// Cut to leave room for the terminating zero.
inline void WriteText(ProviderStateRecord& record, size_t offset, const std::u16string& text) {
  // Zero-filled and copied whole, so nothing of a longer earlier text remains.
  char16_t cut[kTextCharacters] = {};
  std::copy_n(text.begin(), std::min(text.size(), kTextCharacters - 1), cut);
  std::memcpy(At(record, offset), cut, sizeof(cut));
}

inline DWORD ReadCounter(const ProviderStateRecord& record, size_t offset) {
  DWORD value = 0;
  std::memcpy(&value, At(record, offset), sizeof(value));
  return value;
}

inline void WriteCounter(ProviderStateRecord& record, size_t offset, DWORD value) {
  std::memcpy(At(record, offset), &value, sizeof(value));
}

}  // namespace provider_activity

inline ProviderActivity ReadProviderActivity(const ProviderStateRecord& record) {
  using namespace provider_activity;
  return {ReadText(record, kLastScannedOffset), ReadText(record, kLastInfectedOffset),
          ReadCounter(record, kFirstCounterOffset), ReadCounter(record, kSecondCounterOffset)};
}

// Leaves the state word and the bytes from 1060 on as they were.
inline void WriteProviderActivity(ProviderStateRecord& record, const ProviderActivity& activity) {
  using namespace provider_activity;
  WriteText(record, kLastScannedOffset, activity.lastScanned);
  WriteText(record, kLastInfectedOffset, activity.lastInfected);
  WriteCounter(record, kFirstCounterOffset, activity.firstCounter);
  WriteCounter(record, kSecondCounterOffset, activity.secondCounter);
}
