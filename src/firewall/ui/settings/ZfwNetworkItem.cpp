#include "firewall/ui/settings/ZfwNetworkItem.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "firewall/BytesToHexString.h"
#include "firewall/NetworkProfileRows.h"

namespace {

// Characters a name keeps in the record, without its terminator.
constexpr size_t kLongestName = zfw::kProfileNameLength - 1;

}  // namespace

ZfwNetworkItem ZfwNetworkItem::FromRecord(const BYTE* record) {
  ZfwNetworkItem item;
  std::memcpy(&item.profile, record, sizeof item.profile);
  item.macText = BytesToHexString(item.profile.hardwareAddress, item.profile.hardwareAddressLength);
  const std::u16string_view name(item.profile.name, kLongestName);
  item.name = name.substr(0, name.find(u'\0'));
  item.modeWord = ProfileWordOf(static_cast<DWORD>(item.profile.profile));
  return item;
}

// A name longer than the field is cut to it rather than lost.
void ZfwNetworkItem::ApplyEdits() {
  const std::u16string_view kept = std::u16string_view(name).substr(0, kLongestName);
  std::fill(std::begin(profile.name), std::end(profile.name), u'\0');
  std::copy(kept.begin(), kept.end(), profile.name);
  if (const std::optional<DWORD> value = ProfileValueOf(modeWord)) {
    profile.profile = static_cast<int32_t>(*value);
  }
}
