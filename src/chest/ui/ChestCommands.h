#pragma once

// The chest window's commands as the page names them ("child_window:CChestListView:<name>"), the framework's
// command ids they run under, the check a command passes first and the rule that says whether it is enabled.

#include <optional>
#include <span>
#include <string_view>

#include "crt/WinTypes.h"

struct ChestEntryInfo;

enum class ChestCommandGate {
  kNone,
  // The settings password of the chest's area.
  kPassword,
  // The guest check, then the settings password.
  kGuestThenPassword,
};

enum class ChestCommandRule {
  // The command has no state: an enabled query leaves the caller's answer as it was.
  kNone,
  kVisible,
  kVisibleAndOneEntry,
  kVisibleAndCurrentRow,
  // Several rows, or one entry that may go back to the folder it came from.
  kVisibleAndRestorable,
  // One entry that is not a part of the system.
  kVisibleAndOneNonSystemEntry,
};

struct ChestCommand {
  std::u16string_view name;
  UINT id;
  ChestCommandGate gate;
  ChestCommandRule rule;
};

inline constexpr UINT kChestPropertiesId = 188;
inline constexpr UINT kChestDeleteId = 189;
inline constexpr UINT kChestScanId = 190;
inline constexpr UINT kChestRestoreId = 191;
inline constexpr UINT kChestRestoreExId = 592;
inline constexpr UINT kChestAddId = 192;
inline constexpr UINT kChestExtractId = 193;
inline constexpr UINT kChestRefreshId = 247;
inline constexpr UINT kChestMailId = 253;
inline constexpr UINT kChestShowLogId = 4003;
inline constexpr UINT kChestNewChestId = 244;
inline constexpr UINT kChestSettingsId = 245;

std::span<const ChestCommand> ChestCommands();
std::optional<ChestCommand> FindChestCommand(std::u16string_view name);
std::optional<ChestCommand> FindChestCommand(UINT id);

// What the rules look at.
struct ChestSelectionState {
  bool visible = false;
  UINT selectedCount = 0;
  // The first selected row's entry, null when no row is selected.
  const ChestEntryInfo* current = nullptr;
};

// Meaningless for kNone.
bool IsChestCommandEnabled(ChestCommandRule rule, const ChestSelectionState& state);
