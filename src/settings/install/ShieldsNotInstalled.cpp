/*
 * Walks the shield table and collects the names of rows whose component is known to be absent.
 */
#include "settings/install/ShieldsNotInstalled.h"

#include "engine/VerediState.h"
#include "settings/ShieldTable.h"

namespace settings {

std::vector<std::u16string> GetShieldsNotInstalled(const ComponentQuery& installed) {
  std::vector<std::u16string> names;
  for (const ShieldRow& row : kShieldTable) {
    // Comparing the optional with false matches only a definite no; an empty answer is unequal to
    // false and leaves the row out.
    if (installed(std::u16string(row.component)) == false) {
      names.emplace_back(row.name);
    }
  }
  return names;
}

std::vector<std::u16string> GetShieldsNotInstalled() {
  kdw::veredi::State state;
  const bool loaded = state.Load();
  return GetShieldsNotInstalled([&](const std::u16string& component) -> std::optional<bool> {
    if (!loaded) {
      return std::nullopt;
    }
    const auto found = state.setup.componentGroups.find(component);
    // A component missing from a record that was read counts as not installed.
    return found != state.setup.componentGroups.end() && found->second;
  });
}

}  // namespace settings
