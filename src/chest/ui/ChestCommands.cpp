/*
 * Keeps the fixed table of the chest window's commands, finds a command by name or id, and decides
 * from the list's state whether a rule enables it. Both lookups search the same table and hand
 * back a copy of the row with its gate and rule. The caller passes that rule and the current
 * selection to IsChestCommandEnabled; the gate is only carried as data here.
 */
#include "chest/ui/ChestCommands.h"

#include <algorithm>
#include <array>

#include "chest/ui/ChestEntryInfo.h"

namespace {

using Gate = ChestCommandGate;
using Rule = ChestCommandRule;

constexpr std::array<ChestCommand, 12> kCommands = {{
    {u"chest_properties", kChestPropertiesId, Gate::kNone, Rule::kVisibleAndOneEntry},
    {u"chest_delete", kChestDeleteId, Gate::kPassword, Rule::kVisibleAndCurrentRow},
    {u"chest_scan", kChestScanId, Gate::kPassword, Rule::kVisibleAndCurrentRow},
    {u"chest_restore", kChestRestoreId, Gate::kPassword, Rule::kVisibleAndRestorable},
    {u"chest_restore_ex", kChestRestoreExId, Gate::kGuestThenPassword, Rule::kVisibleAndCurrentRow},
    {u"chest_add", kChestAddId, Gate::kPassword, Rule::kVisible},
    {u"chest_extract", kChestExtractId, Gate::kPassword, Rule::kVisibleAndCurrentRow},
    {u"chest_refresh", kChestRefreshId, Gate::kNone, Rule::kVisible},
    {u"chest_mail", kChestMailId, Gate::kPassword, Rule::kVisibleAndOneNonSystemEntry},
    {u"chest_showlog", kChestShowLogId, Gate::kPassword, Rule::kVisible},
    {u"chest_newchest", kChestNewChestId, Gate::kPassword, Rule::kNone},
    {u"chest_settings", kChestSettingsId, Gate::kNone, Rule::kNone},
}};

// Gives the first matching row, so a name or id entered twice would hide the later row.
template <typename Matches>
std::optional<ChestCommand> FindWhere(Matches matches) {
  const auto found = std::find_if(kCommands.begin(), kCommands.end(), matches);
  return found == kCommands.end() ? std::nullopt : std::optional<ChestCommand>(*found);
}

}  // namespace

// The span points into a constant with static storage, so it stays valid for the whole run.
std::span<const ChestCommand> ChestCommands() { return kCommands; }

std::optional<ChestCommand> FindChestCommand(std::u16string_view name) {
  return FindWhere([name](const ChestCommand& command) { return command.name == name; });
}

std::optional<ChestCommand> FindChestCommand(UINT id) {
  return FindWhere([id](const ChestCommand& command) { return command.id == id; });
}

bool IsChestCommandEnabled(ChestCommandRule rule, const ChestSelectionState& state) {
  // Demands both the count and the entry, so the rules below may read current once this holds; a
  // count of 1 with a null current counts as no entry.
  const bool oneEntry = state.selectedCount == 1 && state.current != nullptr;
  switch (rule) {
    case Rule::kVisible:
      return state.visible;
    case Rule::kVisibleAndOneEntry:
      return state.visible && oneEntry;
    case Rule::kVisibleAndCurrentRow:
      return state.visible && state.current != nullptr;
    case Rule::kVisibleAndRestorable:
      // With three rows selected the command is enabled without a look at any Restore value; with
      // one row, that entry's Restore must be 1.
      return state.visible && (state.selectedCount > 1 || (oneEntry && state.current->Restore == 1));
    case Rule::kVisibleAndOneNonSystemEntry:
      return state.visible && oneEntry && state.current->Category != kChestCategorySystem;
    case Rule::kNone:
      break;
  }
  return false;
}
