/*
 * Holds the style results the engine acts on: an element's behaviour names, its display and its
 * visibility. A style left at its defaults is inline, visible and without behaviours. The parse
 * functions take property text and pass the value back through their reference parameter.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hlengine {

enum class Display : uint8_t {
  kInline,
  kBlock,
  kInlineBlock,
  kListItem,
  kTable,
  kInlineTable,
  kTableRowGroup,
  kTableHeaderGroup,
  kTableFooterGroup,
  kTableRow,
  kTableColumnGroup,
  kTableColumn,
  kTableCell,
  kTableCaption,
  kNone,
};

enum class Visibility : uint8_t { kVisible, kHidden, kCollapse };

// The properties the engine itself acts on; everything else is the renderer's business.
struct ComputedStyle {
  std::vector<std::string> behaviors;
  Display display = Display::kInline;
  Visibility visibility = Visibility::kVisible;

  bool HasBehavior(std::string_view name) const;
};

bool ParseDisplay(std::string_view text, Display& display);
bool ParseVisibility(std::string_view text, Visibility& visibility);
std::vector<std::string> SplitBehaviors(std::string_view text);

}  // namespace hlengine
