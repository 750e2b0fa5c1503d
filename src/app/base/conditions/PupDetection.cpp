/*
 * Treats one setting per shield and one per scan task as a single switch. Reading goes through the
 * shields and then the tasks until one is off; writing puts the same 0 or 1 into each.
 */
#include "app/base/conditions/PupDetection.h"

#include <array>
#include <functional>

#include "crt/ErrorCodes.h"
#include "engine/ScanTaskEnumeration.h"
#include "engine/interfaces/SettingNames.h"

namespace {

constexpr std::array<const char16_t*, 3> kShields = {u"FileSystemShield", u"EmailShield", u"WebShield"};

// A value that cannot be read counts as on.
bool ReadsOff(const std::function<DWORD(int32_t*)>& read) {
  int32_t value = 1;
  // Both parts are needed: a failed read that leaves 0 behind still counts as on.
  return read(&value) == ERROR_SUCCESS && value == 0;
}

}  // namespace

bool GetPupDetectionState(IZemroCore& core) {
  for (const char16_t* shield : kShields) {
    if (ReadsOff([&](int32_t* value) {
          return core.GetProviderPropertyInt(shield, settings_keys::kShieldScansPup, value);
        })) {
      return false;
    }
  }
  bool on = true;
  ForEachScanTask(core, [&](LPCWSTR task) {
    on = !ReadsOff([&](int32_t* value) { return core.GetTaskPropertyInt(task, settings_keys::kTaskScansPup, value); });
    // False has to end the enumeration, because a later task would overwrite the answer. With no
    // tasks the answer stays on.
    return on;
  });
  return on;
}

DWORD SetPupDetectionState(IZemroCore& core, bool on) {
  const int32_t value = on ? 1 : 0;
  for (const char16_t* shield : kShields) {
    // A failed write does not keep the remaining shields and tasks from being written.
    core.SetProviderPropertyInt(shield, settings_keys::kShieldScansPup, value);
  }
  return ForEachScanTask(core, [&](LPCWSTR task) {
    core.SetTaskPropertyInt(task, settings_keys::kTaskScansPup, value);
    return true;
  });
}
