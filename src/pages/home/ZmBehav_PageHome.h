#pragma once

// The home page: the engine's status record becomes the page's colour, its status text and a short list of
// issue items, with an overlay that lists all of them and resolves them at once; the account line and the
// reputation value come with it. The page is rebuilt on the engine's broadcasts, when the record changes
// between two polls and on every attach.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "pages/home/HomeIssueList.h"
#include "pages/home/HomeTiles.h"

class ZmAppContext;
struct UiConditionContext;

class ZmBehav_PageHome : public ZmBehav {
 public:
  static constexpr UINT_PTR kPollTimer = 10030;
  static constexpr UINT kPollMilliseconds = 30000;

  explicit ZmBehav_PageHome(ZmAppContext& context);

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  void ResolveAllIssues();
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;

  // The tiles (ZmBehav_PageHomeTiles.cpp).
  void LoadHomeTiles(HELEMENT page);
  void SaveHomeTiles(HELEMENT element);
  // Opens the tile menu at the point for the tile of the element, marking that tile as the one a choice changes.
  void ShowTileMenu(HELEMENT element, int x, int y);

 private:
  void RequestStatusRefreshOnceAMinute(IZemroCore& core);
  void Poll(HELEMENT element);
  void BuildIssueList(const home::StatusWords& words);
  home::IssueFacts ReadIssueFacts(ZmAppContext& context, IZemroCore& core, const home::StatusWords& words);
  void AppendIssueItem(const char* container, const std::u16string& item);
  void SetMainStatusText(uint32_t state);
  void ShowMoreIssues(size_t count);
  void ShowOverlay(bool show);
  bool AnyShieldComponentInstalled(ZmAppContext& context, IZemroCore& core);
  void FillAccountLine(IZemroCore& core);
  void FillReputation(IZemroCore& core);

  void UpdateServiceTiles(home::CommandList& commands);
  bool IsMenuItemAvailable(const htmlayout::dom::element& item);
  void ApplyMenuItemToTile(const htmlayout::dom::element& item, htmlayout::dom::element tile);
  void SetTileContent(htmlayout::dom::element tile, const char16_t* command, const std::u16string& icon,
                      const char16_t* stringId, const std::u16string& caption);
  static void ResetTileToEmpty(htmlayout::dom::element tile);
  static void UpdateSlotMachineItem(const htmlayout::dom::element& body);
  void ShowTileMenuBelow(HELEMENT clicked);
  void ClearMarkedTile();
  void StartSlotMachine();
  void UpdateCleanupShortcut(ZmAppContext& context, IZemroCore& core);

  ZmAppContext& context_;
  std::array<BYTE, kStatusRecordSize> record_{};
  htmlayout::dom::element page_;
  // Seconds since 1970 of the last status-refresh request; the one instance lives as long as the process.
  int64_t lastRefreshRequest_ = 0;
  std::optional<bool> shieldInstalled_;
};
