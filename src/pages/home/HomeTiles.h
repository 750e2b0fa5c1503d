#pragma once

// The home page's tile layout as plain lists of commands: the stored text, the edition's defaults and fill
// candidates, and the service tiles that go in when the clean-up service or the VPN becomes active.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace home {

using CommandList = std::vector<std::u16string>;

inline constexpr char16_t kEmptyTile[] = u"empty";
inline constexpr char16_t kCleanupTile[] = u"load_page:page_skipfast";
inline constexpr char16_t kVpnTile[] = u"load_page:page_tunnelix";

// The tiles' commands in page order; the two former default layouts count as none.
CommandList ParseTileLayout(std::u16string_view stored);
// Each tile's command, or "empty" for none, joined by ","; a present but empty command leaves an empty piece.
std::u16string TileLayoutText(const std::vector<const char16_t*>& commands);

CommandList DefaultTiles(int32_t editionType);
CommandList FillCandidates(int32_t editionType);

// Service states as the UI values keep them.
inline constexpr uint8_t kServiceActive = 1;
inline constexpr uint8_t kServiceInactive = 2;

// Puts the service's tile into the list on the load where the service turns from inactive to active: the
// clean-up service only into a list of exactly four, the VPN into one of four or more; at entry 4, or entry 3
// when entry 4 holds the other service's tile.
void InsertCleanupTile(CommandList& commands, uint8_t previous, uint8_t now);
void InsertVpnTile(CommandList& commands, uint8_t previous, uint8_t now);

// A caption longer than this wraps.
inline constexpr size_t kCaptionWrapLength = 21;

}  // namespace home
