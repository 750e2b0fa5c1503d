/*
 * Asks the base library for a shield's string id and then for that string; id 0 or a result of
 * zero or less gives an empty name.
 */
#include "app/object/BaseShieldNames.h"

#include <array>

#include "suite/base/Base.h"

namespace {

constexpr size_t kLongestShieldName = 260;

}  // namespace

std::u16string BaseShieldDisplayName(LPCWSTR shield) {
  const UINT id = basFriendlyShieldName(shield, 0, 0);
  std::array<char16_t, kLongestShieldName> name{};
  if (id == 0 || basGetString(id, name.data(), static_cast<int>(name.size())) <= 0) {
    return {};
  }
  return name.data();
}
