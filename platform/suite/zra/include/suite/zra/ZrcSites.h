#pragma once

// The list of an account's computers ("sites") the remote-assistance library hands to the program when it asks
// which one to control. The library makes and owns the list; the program only reads it. Both live in the one
// process, so the address of the records is a pointer-sized slot.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kZrcSiteTextUnits = 257;
inline constexpr char16_t kZrcWindowsComputerType[] = u"TYPE_WIN_PC";
// The state in which the flag tells whether the computer accepts control.
inline constexpr uint32_t kZrcSiteStateReady = 12;

struct ZrcSiteRecord {
  char16_t name[kZrcSiteTextUnits];
  char16_t type[kZrcSiteTextUnits];
  char16_t identifier[kZrcSiteTextUnits];
  uint16_t reserved;
  // 1 online, anything else offline.
  uint32_t online;
  uint32_t flag;
  uint32_t state;
};
static_assert(sizeof(ZrcSiteRecord) == 1556);
static_assert(offsetof(ZrcSiteRecord, online) == 1544);

struct ZrcSitesList {
  uint32_t reserved;
  uint32_t count;
  // `count` records one after another.
  const ZrcSiteRecord* records;
};

// A text of a record up to its terminator, never past its units, even when the library left no terminator.
inline std::u16string ZrcSiteText(const char16_t (&field)[kZrcSiteTextUnits]) {
  size_t length = 0;
  while (length < kZrcSiteTextUnits && field[length] != u'\0') {
    ++length;
  }
  return std::u16string(field, length);
}
