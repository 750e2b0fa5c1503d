/*
 * Shows three engine switches as one boolean. Load and Save share AnyKindOn, so the state shown
 * and the decision to turn on the default kind follow the same rule.
 */
#include "settings/adapters/ZmCfg_ScanOnWrite.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "crt/CaseFold.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"

namespace {

constexpr std::array<LPCWSTR, 3> kKinds = {settings_keys::kFileShieldScanOnWriteDefault,
                                           settings_keys::kFileShieldScanOnWriteCustomExtensions,
                                           settings_keys::kFileShieldScanOnWriteAllFiles};

// Stops at the first kind that is on.
bool AnyKindOn(IZemroCore& core) {
  return std::any_of(kKinds.begin(), kKinds.end(), [&](LPCWSTR url) {
    int32_t on = 0;
    return core.GetPropertyInt(url, &on) == 0 && on != 0;
  });
}

bool IsTrue(std::u16string_view text) { return crt::EqualsIgnoreAsciiCase(text, u"true"); }

}  // namespace

std::u16string ZmCfg_ScanOnWrite::GetKey() const { return u"RW_SCAN_ON_WRITE"; }

DWORD ZmCfg_ScanOnWrite::Save() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  // Any text other than "true", in whatever letter case, takes the branch that switches off.
  if (!IsTrue(settings::ValueAsText(Value()))) {
    for (LPCWSTR url : kKinds) {
      core->SetPropertyInt(url, 0);
    }
  } else if (!AnyKindOn(*core)) {
    core->SetPropertyInt(settings_keys::kFileShieldScanOnWriteDefault, 1);
  }
  return 0;
}

DWORD ZmCfg_ScanOnWrite::Load() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  SetValue(json::value(AnyKindOn(*core)));
  return 0;
}
