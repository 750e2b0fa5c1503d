/*
 * Translates between the words of the page's controls, action codes and string numbers, mostly
 * through small constant tables. The functions share no state, and input they do not know gets a
 * defined result: a default code, 0 or an empty optional.
 */
#include "app/dialogs/alert/AlertChoices.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <utility>

namespace {

bool SameWordIgnoringCase(std::u16string_view left, std::u16string_view right) {
  return std::ranges::equal(left, right, [](char16_t a, char16_t b) {
    return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
  });
}

}  // namespace

int32_t BlockedThreatActionCode(std::u16string_view word) {
  static constexpr std::pair<std::u16string_view, int32_t> kCodes[] = {
      {u"trezor", 0x6000000}, {u"delete", 0x2000000}, {u"repair", 0x3000000},           {u"clean", 0x8000000},
      {u"ignore", 0x8000000}, {u"block", 0x8000000},  {u"abort_connection", 0x8000000},
  };
  for (const auto& [known, code] : kCodes) {
    if (word == known) {
      return code;
    }
  }
  return 0x9000000;
}

UINT HiddenItemTypeTextId(uint32_t typeFlags) {
  // The mask leaves three bits, so the index is 0 to 7 and stays inside the table: 0x30 gives
  // index 3, text 3073.
  static constexpr std::array<UINT, 8> kTexts = {3080, 3071, 3072, 3073, 3076, 3077, 3071, 316};
  return kTexts[(typeFlags & 0x70) >> 4];
}

uint32_t ThreatDetectedAction(std::u16string_view word) {
  if (word == u"delete") {
    return 0;
  }
  return word == u"block" ? 2 : 1;
}

int32_t PreselectedBehaviorAction(int32_t stored, int32_t allowedMask) {
  // Stored 8 with mask 12 stays 8; with mask 5 it has no bit in common and becomes 4.
  return (stored & allowedMask) == 0 ? kBehaviorDeny : stored;
}

std::u16string_view BehaviorActionWord(int32_t action) {
  for (const BehaviorOption& option : kBehaviorOptions) {
    // Tests for equality, not for a bit: 3 matches no option and ends as "deny".
    if (option.bit == action) {
      return option.word;
    }
  }
  return u"deny";
}

std::optional<int32_t> BehaviorActionOfWord(std::u16string_view word) {
  for (const BehaviorOption& option : kBehaviorOptions) {
    if (option.word == word) {
      return option.bit;
    }
  }
  return std::nullopt;
}

UINT BehaviorResourceTextId(int32_t resourceKind) {
  static constexpr std::array<UINT, 10> kTexts = {0, 4036, 4037, 4038, 4039, 4040, 4041, 4036, 4042, 4043};
  // The sign is tested before the cast, which would turn a negative kind into a huge index.
  if (resourceKind < 0 || static_cast<size_t>(resourceKind) >= kTexts.size()) {
    return 0;
  }
  return kTexts[static_cast<size_t>(resourceKind)];
}

int32_t FileReputationAnswer(std::u16string_view word) { return word == u"continue" ? 0 : 1; }

UINT AutoSandboxReasonTextId(int32_t reasonFlags) {
  static constexpr std::pair<int32_t, UINT> kReasons[] = {
      {0x10000, 529}, {0x20000, 563}, {0x40000, 564}, {0x80000, 565}, {0x100000, 566}};
  // Table order decides when several flags are set: 0x60000 gives 563, because 0x20000 is tested
  // before 0x40000.
  for (const auto& [flag, text] : kReasons) {
    if ((reasonFlags & flag) != 0) {
      return text;
    }
  }
  return 0;
}

std::optional<int32_t> AutoSandboxAnswer(std::u16string_view word) {
  if (SameWordIgnoringCase(word, u"sandbox")) {
    return kRunInSandbox;
  }
  if (SameWordIgnoringCase(word, u"normal")) {
    return kRunNormally;
  }
  return std::nullopt;
}

std::optional<std::u16string> ExclusionListWithProgram(const std::u16string& list, const std::u16string& path) {
  // The 4 stands for separator, two quotes and terminator, counted even when no separator is
  // needed. List and path together may have 3995 characters; 3996 is refused.
  if (list.size() + path.size() + 4 >= kExclusionListCapacity) {
    return std::nullopt;
  }
  std::u16string extended = list;
  if (!extended.empty() && !extended.ends_with(u';')) {
    extended += u';';
  }
  return extended + u'"' + path + u'"';
}
