/*
 * Translates between shield names and codes by linear search; code 0 returns early, since it would
 * otherwise match the ExchangeShield row.
 */
#include "settings/ShieldTable.h"

unsigned GetShieldInstallCode(std::u16string_view name) {
  for (const ShieldRow& row : kShieldTable) {
    if (row.name == name) {
      return row.code;
    }
  }
  return 0;
}

std::u16string GetShieldByInstallCode(unsigned code) {
  if (code == 0) {
    return {};
  }
  for (const ShieldRow& row : kShieldTable) {
    if (row.code == code) {
      return std::u16string(row.name);
    }
  }
  return {};
}
