/*
 * Reads an integer setting, zeroes it and reads it back, stopping at the first step that fails.
 */
#include "app/object/OneShotSetting.h"

bool ConsumeOneShotSetting(IZemroCore& core, LPCWSTR url) {
  int32_t value = 0;
  if (core.GetPropertyInt(url, &value) != 0 || value == 0) {
    return false;
  }
  if (core.SetPropertyInt(url, 0) != 0) {
    return false;
  }
  // Starts at -1 so that a read which stores nothing cannot pass for a cleared value.
  int32_t after = -1;
  return core.GetPropertyInt(url, &after) == 0 && after == 0;
}
