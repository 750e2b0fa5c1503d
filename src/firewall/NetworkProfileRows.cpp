/*
 * Moves a network's name, address and profile between NetworkRowChoice values and the rows of a
 * page's table. The page has no "work" entry of its own: home and work both show as "home", and
 * the friends checkbox tells them apart. ShowNetworkRow splits the profile that way and
 * ReadNetworkRow joins it again. AppendNetworkRow should come first, since it gives the row the id
 * that ShowNetworkRow builds a selector from.
 */
#include "firewall/NetworkProfileRows.h"

#include "crt/Format.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/Value.h"

namespace {

using htmlayout::dom::element;

constexpr DWORD kProfileHome = 1;
constexpr DWORD kProfileWork = 2;
constexpr DWORD kProfileAirport = 3;

// Positions of the cells in a row; the page's row template has to keep this order.
constexpr UINT kNameCell = 0;
constexpr UINT kAddressCell = 1;
constexpr UINT kProfileCell = 2;
constexpr UINT kFriendsCell = 3;

element DropDown(const element& row) { return row.child(kProfileCell).find_first("widget[type=\"select-dropdown\"]"); }

element FriendsBox(const element& row) { return row.child(kFriendsCell).find_first("widget[type=\"checkbox\"]"); }

// Passes the bits as those to set or those to clear, so the element's other states stay as they
// are.
void SetState(element& target, UINT bits, bool on) { target.set_state(on ? bits : 0u, on ? 0u : bits, true); }

}  // namespace

std::u16string ProfileWordOf(DWORD value) {
  switch (value) {
    case kProfileHome:
      return kProfileWordHome;
    case kProfileWork:
      return kProfileWordWork;
    case kProfileAirport:
      return kProfileWordAirport;
    default:
      return {};
  }
}

// Searches through ProfileWordOf, so that the pairing of words and values is kept in one place.
std::optional<DWORD> ProfileValueOf(std::u16string_view word) {
  for (const DWORD value : {kProfileHome, kProfileWork, kProfileAirport}) {
    if (word == ProfileWordOf(value)) {
      return value;
    }
  }
  return std::nullopt;
}

element AppendNetworkRow(element& container, const element& rowTemplate, size_t index, bool current) {
  element row = rowTemplate.clone();
  // The clone carries the template's own markers, and "hidden" among them has to go for a visible
  // row.
  for (const char* attribute : {"template", "hidden", "empty"}) {
    row.remove_attribute(attribute);
  }
  if (current) {
    row.set_attribute("current_network", u"");
  }
  row.set_attribute("id", crt::FormatW(u"row%d", static_cast<int>(index)).c_str());
  container.append(row);
  return row;
}

void ShowNetworkRow(element& row, const NetworkRowChoice& network, const std::u16string& macText) {
  row.child(kNameCell).child(0).set_text(network.name.c_str());
  row.child(kAddressCell).set_text(macText.c_str());
  const std::u16string& word = network.profileWord;
  DropDown(row).set_value(json::value(std::u16string_view(word == kProfileWordWork ? kProfileWordHome : word)));
  element box = FriendsBox(row);
  const char16_t* id = row.get_attribute("id");
  // The row's id ties the checkbox to the drop-down of its own row: for "row2" the selector begins
  // with "tr#row2".
  box.set_attribute(
      "enable_when",
      crt::FormatW(u"tr#%s > td> widget[type=\"select-dropdown\"] > caption[value=\"home\"]", id != nullptr ? id : u"")
          .c_str());
  // Airport disables the checkbox, home ticks it, and work leaves it enabled but unticked.
  SetState(box, STATE_DISABLED, word == kProfileWordAirport);
  SetState(box, STATE_CHECKED, word == kProfileWordHome);
}

NetworkRowChoice ReadNetworkRow(const element& row) {
  const element nameHolder = row.child(kNameCell).child(0);
  const json::value choice = DropDown(row).get_value();
  NetworkRowChoice network{nameHolder.is_valid() ? nameHolder.text() : std::u16string(),
                           choice.is_string() ? std::u16string(choice.get_string()) : std::u16string()};
  // "home" without the tick means work, so a work profile that is shown and read back unchanged
  // stays work.
  if (!FriendsBox(row).get_state(STATE_CHECKED) && network.profileWord == kProfileWordHome) {
    network.profileWord = kProfileWordWork;
  }
  return network;
}
