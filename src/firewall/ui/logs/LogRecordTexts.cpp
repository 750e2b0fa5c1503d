/*
 * Converts engine records into rows of display text, and the page's range and sort choice into
 * arguments for the engine's find calls. ActivityItem and ConnectionItem build the rows column by
 * column from the helpers above them. Their column order has to agree with the sort code tables
 * here and with the column tables of the two lists, because a column is known by its index alone.
 */
#include "firewall/ui/logs/LogRecordTexts.h"

#include <algorithm>
#include <array>

#include "app/base/texts/LocalDateTimeText.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"
#include "firewall/IpAddressToString.h"
#include "firewall/ui/logs/ProtocolNames.h"
#include "htmlui/resources/UiResourceModules.h"

namespace fw_log {
namespace {

// 100-ns units.
constexpr std::array<uint64_t, 6> kTimeUnits = {600'000'000ULL,       36'000'000'000ULL,     864'000'000'000ULL,
                                                6'048'000'000'000ULL, 25'920'000'000'000ULL, 315'360'000'000'000ULL};
constexpr uint64_t kFileTimeUnitsPerSecond = 10'000'000;
// Seconds from 1601, where FILETIME starts, to 1970, where Unix time starts.
constexpr int64_t kUnixEpochSeconds = 11'644'473'600;
constexpr WORD kFirstFormattedYear = 1900;

// Indexed by the sort column: the code, then the code for the flag.
constexpr std::array<std::array<DWORD, 2>, 2> kActivitySortCodes = {{{1, 9}, {0, 0}}};
// In the column order of ConnectionItem: column 1 gives 4, or 14 with the flag. Column 6, the
// direction, has code 0 either way.
constexpr std::array<std::array<DWORD, 2>, 9> kConnectionSortCodes = {
    {{1, 11}, {4, 14}, {5, 15}, {2, 12}, {3, 13}, {6, 16}, {0, 0}, {7, 17}, {8, 18}}};

// Reason codes 1 to 13.
constexpr std::array<UINT, 13> kReasonTexts = {552, 135, 136, 137, 138, 139, 140, 1212, 591, 590, 590, 592, 593};
constexpr UINT kInboundText = 6943;
constexpr UINT kOutboundText = 6944;
constexpr std::array<UINT, 3> kProfileTexts = {397, 398, 399};

constexpr int kIcmp = 1;
constexpr int kTcp = 6;
constexpr int kUdp = 17;
constexpr int kIcmpv6 = 58;

template <size_t Size>
DWORD SortCode(const std::array<std::array<DWORD, 2>, Size>& codes, int column, bool flag) {
  // The header's sort column can be -1 when no order was saved; that and any other index outside
  // the table give code 0.
  return column >= 0 && static_cast<size_t>(column) < Size ? codes[column][flag ? 1 : 0] : 0;
}

std::u16string Decimal(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string ProfileWord(int32_t subtype) {
  return subtype >= 1 && subtype <= 3 ? htmlui::LanguageString(kProfileTexts[subtype - 1]) : u"";
}

std::u16string DirectionText(uint32_t extra) {
  // The direction sits in bits 16 to 23, so 0x00020000 is outbound; ConnectionItem takes the low
  // byte of the same value for ICMP.
  switch ((extra >> 16) & 0xFF) {
    case 1:
      return htmlui::LanguageString(kInboundText);
    case 2:
      return htmlui::LanguageString(kOutboundText);
    default:
      return u"";
  }
}

bool IsIcmp(int protocol) { return protocol == kIcmp || protocol == kIcmpv6; }
bool HasPorts(int protocol) { return protocol == kTcp || protocol == kUdp; }

}  // namespace

uint64_t OldestLogTime(int timeUnit, int32_t timeAmount, uint64_t now) {
  if (timeUnit < 0 || static_cast<size_t>(timeUnit) >= kTimeUnits.size()) {
    return now;
  }
  // An amount that is not positive counts as 1, so that the range never starts in the future.
  const uint64_t amount = timeAmount > 0 ? static_cast<uint64_t>(timeAmount) : 1;
  const uint64_t unit = kTimeUnits[timeUnit];
  // Dividing first avoids an overflowing product and a negative result. With now at 1,000,000,000
  // and minutes of 600,000,000, an amount of 1 gives 400,000,000, while 2 exceeds the quotient 1
  // and gives 0.
  return amount > now / unit ? 0 : now - amount * unit;
}

DWORD ActivitySortCode(int column, bool flag) { return SortCode(kActivitySortCodes, column, flag); }
DWORD ConnectionSortCode(int column, bool flag) { return SortCode(kConnectionSortCodes, column, flag); }
// The cap also bounds memory, as rows have a fixed size: 50,000 connection rows of 4540 bytes take
// 227 MB.
DWORD CappedRecordCount(DWORD announced) { return std::min(announced, kMaxLogRecords); }

std::u16string LogTimeText(const FILETIME& utc) {
  SYSTEMTIME local{};
  FILETIME localTime{};
  // The local time only proves that the value converts and supplies the year for the check below;
  // the seconds are computed from the UTC value.
  if (!FileTimeToLocalFileTime(&utc, &localTime) || !FileTimeToSystemTime(&localTime, &local)) {
    return u"";
  }
  int64_t seconds = 0;
  // An earlier year leaves the seconds at 0 instead of passing a large negative number to the
  // formatter.
  if (local.wYear >= kFirstFormattedYear) {
    const uint64_t value = (static_cast<uint64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    seconds = static_cast<int64_t>(value / kFileTimeUnitsPerSecond) - kUnixEpochSeconds;
  }
  std::u16string text;
  return JoinTwoStringsWithSpace(text, seconds) == 0 ? text : u"";
}

std::u16string ActivityDescription(int32_t type, int32_t subtype, std::u16string_view text) {
  const std::u16string record(text);
  switch (type) {
    case 1:
      return htmlui::LanguageString(444) + u" " + record;
    case 2:
      return htmlui::LanguageString(443) + u" " + record;
    // Type 3 is the only one that uses the subtype; a subtype outside 1 to 3 leaves the profile
    // word empty.
    case 3:
      return htmlui::LanguageString(6700) + u" " + ProfileWord(subtype) + u" (" + htmlui::LanguageString(6690) + u" " +
             record + u")";
    case 4:
      return htmlui::LanguageString(61314) + u" " + record + u" [" + htmlui::LanguageString(4086) + u"]";
    default:
      return u"";
  }
}

std::u16string ReasonText(std::u16string_view text) {
  if (text.size() < 2 || text[0] != u'*') {
    return std::u16string(text);
  }
  // Up to two digits, read as far as they go.
  int code = 0;
  // The bound of 3 stops after two digits: "*12" gives 12 and "*1x" gives 1. "*0" and "*14" fall
  // outside the table and stay as they are.
  for (size_t index = 1; index < std::min<size_t>(text.size(), 3) && text[index] >= u'0' && text[index] <= u'9';
       ++index) {
    code = code * 10 + (text[index] - u'0');
  }
  if (code < 1 || static_cast<size_t>(code) > kReasonTexts.size()) {
    return std::u16string(text);
  }
  return htmlui::LanguageString(kReasonTexts[code - 1]);
}

CListItem<2> ActivityItem(const ActivityLogRecord& record) {
  CListItem<2> item;
  item.SetText(0, LogTimeText(record.time));
  item.SetText(1, ActivityDescription(record.type, record.subtype, record.text));
  return item;
}

fw_log_connections::ConLogItem ConnectionItem(const ConnectionLogRecord& record) {
  fw_log_connections::ConLogItem item;
  item.SetText(0, LogTimeText(record.time));
  // The B address and port go before the A pair; the list's trace and details commands rely on
  // addressB being in column 1.
  item.SetText(1, IpAddressToString(record.addressB));
  item.SetText(2, HasPorts(record.protocol) ? Decimal(record.portB) : u"-");
  item.SetText(3, IpAddressToString(record.addressA));
  // ICMP has no ports, so this column shows the low byte of extra instead, and a dash for
  // protocols with neither.
  item.SetText(4, IsIcmp(record.protocol)     ? Decimal(record.extra & 0xFF)
                  : HasPorts(record.protocol) ? Decimal(record.portA)
                                              : u"-");
  item.SetText(5, fw_log_connections::ProtocolName(record.protocol));
  item.SetText(6, DirectionText(record.extra));
  // The record's buffer holds 260 characters but a column 250 with its terminator, so SetText cuts
  // a longer path to 249.
  item.SetText(7, record.path);
  item.SetText(8, ReasonText(record.text));
  item.ruleId = record.ruleId;
  item.applicationId = record.applicationId;
  return item;
}

}  // namespace fw_log
