/*
 * Converts the home page's tile layout between comma-separated text and a list of commands, and
 * supplies the lists used to fill it. The insert functions change a list in place, and only on a
 * step from inactive to active. They share PutServiceTile, so that neither service's tile replaces
 * the other's.
 */
#include "pages/home/HomeTiles.h"

#include <algorithm>

namespace home {
namespace {

constexpr std::u16string_view kFormerLayouts[] = {
    u"start_scan:quick,start_browser_cleanup,empty,install_mobile_security",
    u"start_scan:quick,start_browser_cleanup,empty,open_ipm_url:142"};

constexpr size_t kServiceListLength = 4;
constexpr size_t kServiceEntry = 3;

bool Holds(const CommandList& commands, std::u16string_view command) {
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// Entry 4, or entry 3 when entry 4 holds the other service's tile.
void PutServiceTile(CommandList& commands, std::u16string_view tile, std::u16string_view other) {
  // The index is zero-based and unchecked, so callers first make sure of four commands. With the
  // VPN tile last in a, b, c, VPN, the clean-up tile replaces c.
  const size_t entry = commands[kServiceEntry] == other ? kServiceEntry - 1 : kServiceEntry;
  commands[entry] = tile;
}

}  // namespace

CommandList ParseTileLayout(std::u16string_view stored) {
  CommandList commands;
  if (std::find(std::begin(kFormerLayouts), std::end(kFormerLayouts), stored) != std::end(kFormerLayouts)) {
    return commands;
  }
  size_t start = 0;
  while (start <= stored.size()) {
    // The min turns "no comma found" into the end of the text; without it, comma + 1 would wrap to
    // 0 and the loop would start over. For "a,,b" the pieces are a and b, and the empty one is
    // dropped.
    const size_t comma = std::min(stored.find(u',', start), stored.size());
    if (comma > start) {
      commands.emplace_back(stored.substr(start, comma - start));
    }
    start = comma + 1;
  }
  return commands;
}

std::u16string TileLayoutText(const std::vector<const char16_t*>& commands) {
  std::u16string text;
  for (const char16_t* command : commands) {
    text += command != nullptr ? command : kEmptyTile;
    text += u',';
  }
  // This removes more than the last separator: a, "" and "" first give "a,,," and end as "a". Null
  // commands were written as "empty" and so keep their places.
  while (!text.empty() && text.back() == u',') {
    text.pop_back();
  }
  return text;
}

CommandList DefaultTiles(int32_t editionType) {
  switch (editionType) {
    case 3:
    case 12:
      return {u"smart_scan", u"load_page:page_plugin_cleanup", u"load_page:page_home_network_security",
              u"switch_to_sandmoor"};
    case 14:
      return {u"start_scan:quick", u"update_program", u"show_chest", u"show_scan_logs"};
    default:
      return {u"smart_scan", u"load_page:page_plugin_cleanup", u"load_page:page_home_network_security", kVpnTile};
  }
}

CommandList FillCandidates(int32_t editionType) {
  if (editionType == 14) {
    return {u"show_scan_logs", u"update_program"};
  }
  return {u"install_mobile_security", u"start_scan:quick", u"update_program", u"show_chest"};
}

void InsertCleanupTile(CommandList& commands, uint8_t previous, uint8_t now) {
  if (now == kServiceActive && previous == kServiceInactive && !Holds(commands, kCleanupTile) &&
      commands.size() == kServiceListLength) {
    PutServiceTile(commands, kCleanupTile, kVpnTile);
  }
}

void InsertVpnTile(CommandList& commands, uint8_t previous, uint8_t now) {
  if (now == kServiceActive && previous == kServiceInactive && !Holds(commands, kVpnTile) &&
      commands.size() >= kServiceListLength) {
    PutServiceTile(commands, kVpnTile, kCleanupTile);
  }
}

}  // namespace home
