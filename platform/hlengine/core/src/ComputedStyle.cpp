/*
 * Turns CSS keywords into enum values and a blank-separated behavior list into names, and looks
 * such a name up. The two keyword parsers share one contract: on a match they write the output and
 * return true, otherwise they return false and leave the output as it was. Matching is exact, so
 * upper-case letters or surrounding blanks make a keyword fail.
 */
#include "hlengine/ComputedStyle.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hlengine {

bool ComputedStyle::HasBehavior(std::string_view name) const {
  return std::find(behaviors.begin(), behaviors.end(), name) != behaviors.end();
}

bool ParseDisplay(std::string_view text, Display& display) {
  static constexpr std::array<std::pair<std::string_view, Display>, 15> kValues{{
      {"inline", Display::kInline},
      {"block", Display::kBlock},
      {"inline-block", Display::kInlineBlock},
      {"list-item", Display::kListItem},
      {"table", Display::kTable},
      {"inline-table", Display::kInlineTable},
      {"table-row-group", Display::kTableRowGroup},
      {"table-header-group", Display::kTableHeaderGroup},
      {"table-footer-group", Display::kTableFooterGroup},
      {"table-row", Display::kTableRow},
      {"table-column-group", Display::kTableColumnGroup},
      {"table-column", Display::kTableColumn},
      {"table-cell", Display::kTableCell},
      {"table-caption", Display::kTableCaption},
      {"none", Display::kNone},
  }};
  for (const auto& [name, value] : kValues) {
    if (name == text) {
      display = value;
      return true;
    }
  }
  return false;
}

bool ParseVisibility(std::string_view text, Visibility& visibility) {
  if (text == "visible") {
    visibility = Visibility::kVisible;
  } else if (text == "hidden") {
    visibility = Visibility::kHidden;
  } else if (text == "collapse") {
    visibility = Visibility::kCollapse;
  } else {
    return false;
  }
  return true;
}

// Gives the names in their written order and keeps duplicates. For "a  none b" the result is a and
// b, since the word none is dropped.
std::vector<std::string> SplitBehaviors(std::string_view text) {
  std::vector<std::string> names;
  size_t position = 0;
  while (position < text.size()) {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t' || text[position] == '\n' ||
                                      text[position] == '\r' || text[position] == '\f')) {
      ++position;
    }
    size_t end = position;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r' &&
           text[end] != '\f') {
      ++end;
    }
    // Trailing blanks carry position to the end of the text; end then equals position, and no
    // empty name is added.
    if (end > position && text.substr(position, end - position) != "none") {
      names.emplace_back(text.substr(position, end - position));
    }
    position = end;
  }
  return names;
}

}  // namespace hlengine
