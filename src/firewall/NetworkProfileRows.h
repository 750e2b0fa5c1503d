#pragma once

// The firewall's networks as rows of a page's networks table ("thelist"): the profile words the page knows, a row
// made from the table's template, and what the user chose in a row. A row's cells: the name (in the first child of
// cell 0, which the page may make editable), the hardware-address text, a drop-down "home" or "airport" and a
// friends box that tells "home" (friends allowed) from "work" (private without them).

#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

inline constexpr char16_t kProfileWordHome[] = u"home";
inline constexpr char16_t kProfileWordWork[] = u"work";
inline constexpr char16_t kProfileWordAirport[] = u"airport";

// "home", "work" or "airport" for the firewall's profile values 1, 2 and 3; empty for any other value.
std::u16string ProfileWordOf(DWORD value);
// The profile value of a word; none for a word the firewall does not know.
std::optional<DWORD> ProfileValueOf(std::u16string_view word);

// A shown copy of the template row, with the id "row<index>" and, for the computer's current network, the
// attribute "current_network", appended to the rows container.
htmlayout::dom::element AppendNetworkRow(htmlayout::dom::element& container, const htmlayout::dom::element& rowTemplate,
                                         size_t index, bool current);

struct NetworkRowChoice {
  std::u16string name;
  std::u16string profileWord;
};

// Shows a network in a row that has its id: "work" shows as "home" with the friends box cleared, and the box is
// enabled only while the row's drop-down shows "home".
void ShowNetworkRow(htmlayout::dom::element& row, const NetworkRowChoice& network, const std::u16string& macText);
// The row's name and profile word; "home" without the friends box becomes "work".
NetworkRowChoice ReadNetworkRow(const htmlayout::dom::element& row);
