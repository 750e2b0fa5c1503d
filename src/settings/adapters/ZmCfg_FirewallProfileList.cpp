/*
 * Carries the firewall's network profiles to a table on the page and back. Load fills the rows and
 * WriteWidget draws them; ReadWidget collects them from the page and Save merges them into freshly
 * read records, matched by the hardware address as hex text. The rows are the shared state:
 * ReadWidget appends without clearing, so it relies on Load or a Save that reached the firewall to
 * have emptied them.
 */
#include "settings/adapters/ZmCfg_FirewallProfileList.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/interfaces/IZemroFirewall.h"
#include "firewall/BytesToHexString.h"
#include "firewall/NetworkProfileRows.h"
#include "firewall/ProfileRecords.h"
#include "hlengine/DomElement.h"
#include "settings/adapters/ZmCfg_FirewallProperty.h"

namespace {

using htmlayout::dom::element;

// Children 0 and 1 of the table body are its template and header.
constexpr UINT kFirstRowChild = 2;

// The engine's arrays are bytes with no alignment promised.
ZfwNetworkProfile ProfileAt(const BYTE* record) {
  ZfwNetworkProfile profile;
  std::memcpy(&profile, record, sizeof profile);
  return profile;
}

std::u16string RecordName(const BYTE* record) {
  const ZfwNetworkProfile profile = ProfileAt(record);
  // The view leaves out the array's last character, so a name without a terminator still ends
  // inside the field.
  const std::u16string_view name(profile.name, zfw::kProfileNameLength - 1);
  return std::u16string(name.substr(0, name.find(u'\0')));
}

std::u16string RecordAddress(const BYTE* record) {
  const ZfwNetworkProfile profile = ProfileAt(record);
  return BytesToHexString(profile.hardwareAddress, profile.hardwareAddressLength);
}

element FindList(const element& bound) { return bound.test("#thelist") ? bound : bound.find_first("#thelist"); }

ZmCfg_FirewallProfileList::Row ReadRow(const element& row) {
  NetworkRowChoice choice = ReadNetworkRow(row);
  return {std::move(choice.name), std::move(choice.profileWord), row.child(1).text()};
}

void ActivateCurrentMode(IZemroFirewall& firewall) {
  ZfwNetworkProfile current{};
  DWORD flag = 0;
  if (firewall.GetCurrentProfile(&flag, reinterpret_cast<BYTE*>(&current)) == 0) {
    firewall.SetMode(static_cast<DWORD>(current.profile));
  }
}

}  // namespace

void ZmCfg_FirewallProfileList::Copy(const ZmCfg_Item* other) {
  ZmCfg_Item::Copy(other);
  // A source of another type passes on only the base state, and this adapter keeps its own rows.
  if (const auto* list = dynamic_cast<const ZmCfg_FirewallProfileList*>(other)) {
    rows_ = list->rows_;
    current_ = list->current_;
  }
}

std::u16string ZmCfg_FirewallProfileList::GetKey() const { return u"RW_FW_PROFILES"; }

DWORD ZmCfg_FirewallProfileList::ReadWidget(HELEMENT element) {
  const htmlayout::dom::element body = htmlayout::dom::element(element).child(0);
  std::u16string currentAddress;
  for (UINT i = kFirstRowChild; body.is_valid() && i < body.children_count(); ++i) {
    const htmlayout::dom::element row = body.child(i);
    rows_.push_back(ReadRow(row));
    if (row.get_attribute("current_network") != nullptr) {
      currentAddress = rows_.back().address;
    }
  }
  SetValue(json::value(std::u16string_view(currentAddress)));
  return 0;
}

DWORD ZmCfg_FirewallProfileList::WriteWidget(HELEMENT element) {
  const htmlayout::dom::element list = FindList(htmlayout::dom::element(element));
  htmlayout::dom::element body = list.is_valid() ? list.child(0) : htmlayout::dom::element();
  // An invalid body is handed on as the template, so the one test below covers a missing list,
  // table body or template.
  const htmlayout::dom::element rowTemplate = body.is_valid() ? body.find_first("tr[template]") : body;
  if (!rowTemplate.is_valid()) {
    return kNoRowTemplate;
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    // A current_ of -1, as before a successful load, matches no row, so none is marked.
    htmlayout::dom::element row = AppendNetworkRow(body, rowTemplate, i, static_cast<int32_t>(i) == current_);
    ShowNetworkRow(row, {rows_[i].name, rows_[i].profile}, rows_[i].address);
  }
  body.update(true);
  return 0;
}

std::optional<std::vector<BYTE>> ZmCfg_FirewallProfileList::MakeRecord(const BYTE* record) const {
  const std::u16string address = RecordAddress(record);
  const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.address == address; });
  if (row == rows_.end()) {
    return std::nullopt;
  }
  ZfwNetworkProfile profile = ProfileAt(record);
  // Cut so that the terminator, which the + 1 below copies along, still fits the field.
  const std::u16string name = row->name.substr(0, zfw::kProfileNameLength - 1);
  std::copy_n(name.c_str(), name.size() + 1, profile.name);
  // A word without a mode value leaves the record's own mode in place.
  if (const std::optional<DWORD> mode = ProfileValueOf(row->profile)) {
    profile.profile = static_cast<int32_t>(*mode);
  }
  const auto* bytes = reinterpret_cast<const BYTE*>(&profile);
  return std::vector<BYTE>(bytes, bytes + sizeof profile);
}

DWORD ZmCfg_FirewallProfileList::StoreProfiles(IZemroFirewall& firewall) const {
  std::vector<BYTE> kept;
  {
    // The inner scope ends this object before the profiles are replaced; kept has its own copies
    // of the bytes.
    const ProfileRecords profiles(firewall);
    if (profiles.Status() != 0 || profiles.Count() == 0) {
      return profiles.Status();
    }
    // Stops when there are as many records as rows, so 2 rows store at most 2 records even if more
    // share an address.
    for (DWORD i = 0; i < profiles.Count() && kept.size() < rows_.size() * zfw::kProfileSize; ++i) {
      if (const std::optional<std::vector<BYTE>> record = MakeRecord(profiles.Record(i))) {
        kept.insert(kept.end(), record->begin(), record->end());
      }
    }
  }
  const DWORD status = firewall.SetProfiles(kept.data(), static_cast<DWORD>(kept.size() / zfw::kProfileSize));
  // Runs after the store, so the current profile is read back with its new mode. A failed store
  // does not skip it; the mode applied is then whatever the firewall reports.
  ActivateCurrentMode(firewall);
  return status;
}

DWORD ZmCfg_FirewallProfileList::Save() {
  IZemroFirewall* firewall = Firewall();
  if (firewall == nullptr) {
    return kNoFirewallInterface;
  }
  if (rows_.empty()) {
    return 0;
  }
  const DWORD status = StoreProfiles(*firewall);
  // Emptied even after a failed store, so the next ReadWidget does not append to old rows.
  rows_.clear();
  return status;
}

DWORD ZmCfg_FirewallProfileList::Load() {
  // Reset before the first early return, so a failed load leaves nothing from an earlier one.
  current_ = -1;
  rows_.clear();
  IZemroFirewall* firewall = Firewall();
  if (firewall == nullptr) {
    return kNoFirewallInterface;
  }
  const ProfileRecords profiles(*firewall);
  if (profiles.Status() != 0) {
    return profiles.Status();
  }
  for (DWORD i = 0; i < profiles.Count(); ++i) {
    rows_.push_back({RecordName(profiles.Record(i)),
                     ProfileWordOf(static_cast<DWORD>(ProfileAt(profiles.Record(i)).profile)),
                     RecordAddress(profiles.Record(i))});
  }
  current_ = profiles.Current();
  return 0;
}
