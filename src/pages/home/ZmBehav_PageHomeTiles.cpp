// The home page's tiles and lane: the layout stored as a list of commands becomes the tiles on attach and is
// written back on detach and after each choice from the tile menu.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/base/conditions/UiConditions.h"
#include "app/base/runtime/ProductState.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmAppContext.h"
#include "pages/LoadResString.h"
#include "pages/home/PageElements.h"
#include "pages/home/ZmBehav_PageHome.h"

namespace {

using htmlayout::dom::element;

// The length counts UTF-16 units, not bytes: LoadHomeTiles makes a string of this many units and
// passes the same number as the room for the answer.
constexpr DWORD kTilesLayoutSize = 4000;
constexpr char16_t kCleanupState[] = u"dr_state_in_home_page";
constexpr char16_t kVpnState[] = u"tx_state_in_home_page";
constexpr char16_t kCleanupComponent[] = u"zis_cmp_dustranger";
constexpr char16_t kAddTileImage[] = u"url(res:img_contents/add_tile.png)";
constexpr int kTileSearchDepth = 10;
constexpr UINT kPopupFocusState = 0x8;
// The widget's size is written as a valid length.
constexpr char kSlotMachine[] = "<widget type=\"Chromium\" url=\"file://slot.htm\" style=\"width:100%; height:100%;\">";
constexpr DWORD kSlotMachineFeature = 1;
constexpr char kSlotMachineUsage[] = "type:1";

// The lookup lambda captures nothing and asks for the application on each call, so the context
// keeps no pointer to it. Without an application it answers -1, a failure like any other non-zero
// result.
UiConditionContext ConditionsOf(ZmAppContext& context) {
  return UiConditionContext{context.Product(), context.Core(), context.Util(),
                            [](LPCWSTR name, void* buffer, DWORD size) {
                              ZmAppServices* application = GetZmAppServices();
                              return application != nullptr ? application->LoadUiValue(name, buffer, size) : -1;
                            }};
}

// The stored command comes from the settings, so it is quoted for the selector.
element MenuItemFor(const element& page, const std::u16string& command) {
  std::u16string selector = u"menu .item[cmd=\"";
  for (const char16_t character : command) {
    // Without the backslash a quote in the stored text would end the attribute value early and the
    // rest would be read as selector syntax: a"b has to become a\"b.
    if (character == u'"' || character == u'\\') {
      selector += u'\\';
    }
    selector += character;
  }
  selector += u"\"]";
  return page.find_first(selector.c_str());
}

// Zero stands for an unknown previous state, after a failed read or without an application.
// InsertVpnTile adds no tile on a change from 0 to active, so such a load leaves the user's layout
// alone.
uint8_t LoadServiceState(const char16_t* name) {
  uint8_t state = 0;
  ZmAppServices* application = GetZmAppServices();
  if (application == nullptr || application->LoadUiValue(name, &state, sizeof(state)) != 0) {
    return 0;
  }
  return state;
}

// Returns the state just written, whatever SetUIValue answers, so the caller can compare it with
// the earlier one without reading it back.
uint8_t StoreServiceState(IZemroCore& core, const char16_t* name, bool active) {
  const uint8_t state = active ? home::kServiceActive : home::kServiceInactive;
  core.SetUIValue(name, &state, sizeof(state));
  return state;
}

std::u16string Attribute(const element& item, const char* name) {
  const char16_t* value = item.get_attribute(name);
  return value != nullptr ? std::u16string(value) : std::u16string();
}

// A sub-item without an icon takes the one of the group above it.
std::u16string IconOf(const element& item) {
  if (const char16_t* icon = item.get_attribute("icon")) {
    return icon;
  }
  if (!item.test(".sub.item")) {
    return {};
  }
  // The walk goes back to the nearest item that is not a sub-item. For a head A followed by the
  // sub-items B and C, C steps over B and takes A's icon; with no head before it the icon is
  // empty.
  for (element previous = item.prev_sibling(); previous.is_valid(); previous = previous.prev_sibling()) {
    if (previous.test(".item:not(.sub)")) {
      return Attribute(previous, "icon");
    }
  }
  return {};
}

// Zero means that there is no string id. Leading digits are enough, so "8430x" gives 8430, while
// "abc" leaves the end pointer at the start and gives 0.
UINT StringIdOf(const char16_t* text) {
  if (text == nullptr) {
    return 0;
  }
  const std::string digits = crt::Utf16ToUtf8(text);
  char* end = nullptr;
  const unsigned long id = std::strtoul(digits.c_str(), &end, 10);
  return end != digits.c_str() ? static_cast<UINT>(id) : 0;
}

// Climbs from a clicked inner element to its tile. The level runs from 0 to kTileSearchDepth
// inclusive, so the start and up to ten ancestors are tested; an invalid element means that none
// is a tile.
element TileOf(const element& start) {
  element tile = start;
  for (int level = 0; tile.is_valid() && level <= kTileSearchDepth; ++level, tile = tile.parent()) {
    if (tile.test(".tile")) {
      return tile;
    }
  }
  return element();
}

}  // namespace

void ZmBehav_PageHome::LoadHomeTiles(HELEMENT pageElement) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  std::u16string stored(kTilesLayoutSize, u'\0');
  // On a failed read the tiles keep what the markup gives them, and the stored service states are
  // not touched either.
  if (core->GetPropertyString(settings_keys::kHomePageTiles, stored.data(), kTilesLayoutSize) != 0) {
    return;
  }
  // The string still has its full size here. c_str() ends in a terminator even if the engine
  // filled the whole buffer, so the length search stays inside it.
  stored.resize(std::char_traits<char16_t>::length(stored.c_str()));
  home::CommandList commands = home::ParseTileLayout(stored);
  const int32_t edition = context_.Product().GetEditionType();
  const home::CommandList candidates = home::FillCandidates(edition);
  // The cursor is shared by all tiles of one load, so a candidate tried for one tile is not tried
  // again for the next.
  size_t cursor = 0;
  const element page(pageElement);
  const std::vector<element> tiles = page.find_all(".tile");
  // The defaults go behind the stored commands, not in their place. Three stored commands for four
  // tiles give seven entries, and the loop reaches the three and the first default. Entries beyond
  // the last tile still count as taken in the candidate search.
  if (commands.size() != tiles.size()) {
    const home::CommandList defaults = home::DefaultTiles(edition);
    commands.insert(commands.end(), defaults.begin(), defaults.end());
  }
  // The insertion works on positions in the list, so it follows the defaults, and it precedes the
  // loop that turns the list into tiles.
  UpdateServiceTiles(commands);
  for (size_t index = 0; index < std::min(tiles.size(), commands.size()); ++index) {
    const element item = MenuItemFor(page, commands[index]);
    if (IsMenuItemAvailable(item) && commands[index] != home::kEmptyTile) {
      ApplyMenuItemToTile(item, tiles[index]);
      continue;
    }
    bool lookedUp = false;
    bool applied = false;
    while (!applied && cursor < candidates.size()) {
      const std::u16string& candidate = candidates[cursor++];
      // A command listed anywhere, even for a later tile, is passed over so that it does not show
      // twice.
      if (std::find(commands.begin(), commands.end(), candidate) != commands.end()) {
        continue;
      }
      lookedUp = true;
      if (const element candidateItem = MenuItemFor(page, candidate); candidateItem.is_valid()) {
        ApplyMenuItemToTile(candidateItem, tiles[index]);
        applied = true;
      }
    }
    // The tile's own item is used after all only when the search met no unlisted candidate. With
    // the default layout of edition type 14, both candidates are already listed, so a tile with an
    // unavailable item still shows that item.
    if (!applied && !lookedUp && item.is_valid()) {
      ApplyMenuItemToTile(item, tiles[index]);
    }
  }
}

// The core must exist, which LoadHomeTiles has checked. Each old state is read before the new one
// is stored, because a tile goes in only on the change to active. If both services turn active,
// a,b,c,d first becomes a,b,c,clean-up and then a,b,VPN,clean-up.
void ZmBehav_PageHome::UpdateServiceTiles(home::CommandList& commands) {
  IZemroCore& core = *context_.Core();
  const UiConditionContext conditions = ConditionsOf(context_);
  const uint8_t cleanupBefore = LoadServiceState(kCleanupState);
  const uint8_t cleanupNow =
      StoreServiceState(core, kCleanupState, EvaluateUiCondition(u"dustranger_enabled", conditions));
  home::InsertCleanupTile(commands, cleanupBefore, cleanupNow);
  const uint8_t vpnBefore = LoadServiceState(kVpnState);
  std::array<BYTE, kTunnelixStatusRecordSize> vpn{};
  // Only the success of the status call counts here, not the record's contents; if it fails, the
  // condition is not evaluated.
  const bool vpnActive = core.GetTunnelixStatus(vpn.data(), kTunnelixStatusRecordSize) == 0 &&
                         EvaluateUiCondition(u"tunnelix_enabled", conditions);
  home::InsertVpnTile(commands, vpnBefore, StoreServiceState(core, kVpnState, vpnActive));
}

// One installed component out of the dependency list is enough, and a missing attribute sets no
// condition. An invalid item is unavailable, so a failed menu lookup can be passed straight in.
bool ZmBehav_PageHome::IsMenuItemAvailable(const element& item) {
  if (!item.is_valid()) {
    return false;
  }
  const UiConditionContext conditions = ConditionsOf(context_);
  const char16_t* dependency = item.get_attribute("dependency");
  if (dependency != nullptr && !IsAnyComponentInstalled(dependency, nullptr, conditions)) {
    return false;
  }
  const char16_t* availableFor = item.get_attribute("available_for");
  return availableFor == nullptr || EvaluateUiConditions(availableFor, conditions);
}

void ZmBehav_PageHome::ApplyMenuItemToTile(const element& item, element tile) {
  const std::u16string icon = IconOf(item);
  SetTileContent(tile, item.get_attribute("cmd"), icon.empty() ? std::u16string() : u"url(res:" + icon + u")",
                 item.get_attribute("IDS"), item.text());
}

// The caption falls back in steps: the LoadUiText version of the string id, then the plain
// resource string, then the item's own text. A null command removes zm_command, which
// SaveHomeTiles reads as an empty tile.
void ZmBehav_PageHome::SetTileContent(element tile, const char16_t* command, const std::u16string& icon,
                                      const char16_t* stringId, const std::u16string& caption) {
  if (element text = tile.find_first(".command"); text.is_valid()) {
    const UINT id = StringIdOf(stringId);
    std::u16string shown = caption;
    if (id != 0) {
      text.set_attribute("IDS", stringId);
      std::u16string resource;
      LoadResString(resource, id);
      shown = resource.empty() ? caption : resource;
    } else {
      text.remove_attribute("IDS");
    }
    // The wrap is decided on the text as it stands before the LoadUiText version replaces it.
    if (shown.size() > home::kCaptionWrapLength) {
      text.set_attribute("wrap", u"");
    } else {
      text.remove_attribute("wrap");
    }
    if (id != 0) {
      const std::u16string upper = home::LoadUiText(id, true);
      shown = upper.empty() ? shown : upper;
    }
    text.set_text(shown.c_str(), shown.size());
  }
  if (command != nullptr) {
    tile.set_attribute("zm_command", command);
  } else {
    tile.remove_attribute("zm_command");
  }
  if (element iconElement = tile.find_first(".icon"); iconElement.is_valid()) {
    iconElement.set_style_attribute("background-image", icon.empty() ? u"none" : icon.c_str());
  }
  UpdateSlotMachineItem(tile.find_nearest_parent("body"));
}

void ZmBehav_PageHome::ResetTileToEmpty(element tile) {
  tile.remove_attribute("zm_command");
  if (element center = tile.find_first(".center"); center.is_valid()) {
    center.set_style_attribute("background-image", kAddTileImage);
  }
}

// The slot machine item is hidden while the lane holds the VPN tile. A tile without a command met
// before the VPN tile ends the scan and leaves the item as it was, so during a load the early
// calls often change nothing and a later one decides.
void ZmBehav_PageHome::UpdateSlotMachineItem(const element& body) {
  if (!body.is_valid()) {
    return;
  }
  const element lane = body.find_first("#tiles_lane");
  bool vpnTile = false;
  for (const element& tile : lane.is_valid() ? lane.find_all(".tile") : std::vector<element>()) {
    const char16_t* command = tile.get_attribute("zm_command");
    if (command == nullptr) {
      return;
    }
    if (std::u16string_view(command) == home::kVpnTile) {
      vpnTile = true;
      break;
    }
  }
  if (const element item = body.root().find_first("#slot_machine_start"); item.is_valid()) {
    home::ShowElement(item, !vpnTile);
  }
}

// The has_popup attribute carries the choice from here to handle_event and ClearMarkedTile. The
// old mark is removed first, because both look up the first marked tile and a leftover one could
// be changed instead.
void ZmBehav_PageHome::ShowTileMenu(HELEMENT elementHandle, int x, int y) {
  const element tile = TileOf(element(elementHandle));
  if (!tile.is_valid()) {
    return;
  }
  const element root = tile.root();
  if (element marked = root.find_first(".tile[has_popup]"); marked.is_valid()) {
    marked.remove_attribute("has_popup");
  }
  element(tile).set_attribute("has_popup", u"");
  if (element menu = root.find_first("#tile_context"); menu.is_valid()) {
    menu.show_popup_at(POINT{x, y});
    menu.set_state(0, kPopupFocusState);
  }
}

// The point is the lower left corner of the clicked element's border box, relative to the root, so
// the menu opens directly under it.
void ZmBehav_PageHome::ShowTileMenuBelow(HELEMENT clicked) {
  RECT box{};
  if (clicked == nullptr || HTMLayoutGetElementLocation(clicked, &box, ROOT_RELATIVE | BORDER_BOX) != HLDOM_OK) {
    return;
  }
  ShowTileMenu(clicked, box.left, box.bottom);
}

// Only clicks on entries of the tile menu are taken; the slot machine entry and all other events
// go to the base class. The mark is removed as the choice is applied, and the layout is saved at
// once.
BOOL ZmBehav_PageHome::handle_event(HELEMENT elementHandle, BEHAVIOR_EVENT_PARAMS& event) {
  const element target(event.heTarget);
  if (event.cmd != MENU_ITEM_CLICK || !target.is_valid() || !target.test("#tile_context li") ||
      target.test("#slot_machine_start")) {
    return ZmBehav::handle_event(elementHandle, event);
  }
  const element page(elementHandle);
  if (element marked = page.find_first(".tile[has_popup]"); marked.is_valid()) {
    marked.remove_attribute("has_popup");
    ApplyMenuItemToTile(target, marked);
  }
  SaveHomeTiles(elementHandle);
  return TRUE;
}

// The tile loses its command but keeps its mark until the next ShowTileMenu. Nothing is saved
// here.
void ZmBehav_PageHome::ClearMarkedTile() {
  if (element marked = page_.find_first(".tile[has_popup]"); marked.is_valid()) {
    ResetTileToEmpty(marked);
  }
}

void ZmBehav_PageHome::StartSlotMachine() {
  if (element lane = page_.find_first("#tiles_lane"); lane.is_valid()) {
    home::ShowElement(lane, false);
  }
  if (element slots = page_.find_first("#slots_lane"); slots.is_valid()) {
    home::ShowElement(slots, true);
    slots.set_html(kSlotMachine);
  }
  if (IZemroCore* core = context_.Core()) {
    // The size leaves out the terminating zero: "type:1" is reported as six bytes.
    core->ReportFeatureUsage(kSlotMachineFeature, kSlotMachineUsage, sizeof(kSlotMachineUsage) - 1);
  }
}

// Tiles are collected with the same selector as in LoadHomeTiles, so positions match on the next
// load. A tile without a command adds a null pointer, which keeps its place and is written as
// "empty".
void ZmBehav_PageHome::SaveHomeTiles(HELEMENT elementHandle) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  std::vector<const char16_t*> commands;
  for (const element& tile : element(elementHandle).find_all(".tile")) {
    commands.push_back(tile.get_attribute("zm_command"));
  }
  core->SetPropertyString(settings_keys::kHomePageTiles, home::TileLayoutText(commands).c_str());
}

// The shortcut shows only if the component is installed and its setting reads as non-zero. A
// failed read counts as off, whatever the call left in the variable.
void ZmBehav_PageHome::UpdateCleanupShortcut(ZmAppContext& context, IZemroCore& core) {
  int32_t enabled = 0;
  if (context.Product().IsComponentInstalled(core, kCleanupComponent, nullptr) &&
      core.GetPropertyInt(settings_keys::kDustRangerEnabled, &enabled) != 0) {
    enabled = 0;
  }
  const element shortcut = page_.root().find_first("#skipfast_tile_shortcut_item");
  if (shortcut.is_valid()) {
    home::ShowElement(shortcut, enabled != 0);
  }
  if (enabled == 0) {
    // With the feature off, a tile that still leads to its page is emptied as well, so no way to
    // the page remains there.
    if (element tile = page_.find_first(".tile[zm_command=\"load_page:page_skipfast\"]"); tile.is_valid()) {
      ResetTileToEmpty(tile);
    }
  }
}
