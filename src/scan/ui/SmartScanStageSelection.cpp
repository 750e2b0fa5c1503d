/*
 * Turns component checks and engine settings into the set of stages to run and the progress share
 * of the slower ones. The browser, update and home-device stages share one test that defaults to
 * on, while the virus and clean-up switches default to off. The weights are worked out last,
 * because they depend on which stages were selected.
 */
#include "scan/ui/SmartScanStageSelection.h"

#include "app/base/runtime/ProductState.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"

namespace {

// The engine's answer is not looked at: a setting it cannot read keeps its default.
int32_t ReadSetting(IZemroCore& core, const char16_t* url, int32_t fallback) {
  int32_t value = fallback;
  core.GetPropertyInt(url, &value);
  return value;
}

// The component's own switch is read only when the main one is exactly 1, and falls back to 1 if
// it cannot be read. Another value, such as 0 or 2, is returned as it is, and the caller treats
// anything but 0 as on.
int32_t CleanupServiceValue(IZemroCore& core, ProductState& product) {
  if (!product.IsComponentInstalled(core, u"zis_cmp_dustranger", nullptr)) {
    return 0;
  }
  const int32_t enabled = ReadSetting(core, settings_keys::kDustRangerEnabled, 0);
  return enabled == 1 ? ReadSetting(core, settings_keys::kDustRangerComponentEnabled, enabled) : enabled;
}

bool ProductSelected(IZemroCore& core, ProductState& product, const char16_t* component, const char16_t* productUrl,
                     const char16_t* smartScanUrl) {
  // Every read is made, as the engine expects, whatever the component's answer.
  const bool installed = product.IsComponentInstalled(core, component, nullptr);
  // Both switches fall back to 1, so an installed product takes part unless a setting says 0.
  const bool productOn = ReadSetting(core, productUrl, 1) != 0;
  const bool smartScanOn = ReadSetting(core, smartScanUrl, 1) != 0;
  return installed && productOn && smartScanOn;
}

}  // namespace

SmartScanSelection SelectSmartScanStages(IZemroCore& core, ProductState& product) {
  SmartScanSelection selection;
  const int32_t cleanupService = CleanupServiceValue(core, product);
  selection.browsers = ProductSelected(core, product, u"zis_cmp_bpc", settings_keys::kBrowserCleanupEnabled,
                                       settings_keys::kSmartScanBrowsers);
  selection.updates = ProductSelected(core, product, u"zis_cmp_swhealth", settings_keys::kSoftwareHealthEnabled,
                                      settings_keys::kSmartScanUpdates);
  selection.homeDevices = ProductSelected(core, product, u"zis_cmp_hds", settings_keys::kHomeNetworkSecurityEnabled,
                                          settings_keys::kSmartScanHomeDevices);
  selection.viruses = ReadSetting(core, settings_keys::kSmartScanViruses, 0) != 0;
  selection.cleanup = ReadSetting(core, settings_keys::kSmartScanCleanup, 0) != 0 && cleanupService != 0;

  const int32_t quick = (selection.updates ? 1 : 0) + (selection.browsers ? 1 : 0);
  // The clean-up stage counts once whatever non-zero value of the service selected it.
  const int32_t shared = (selection.viruses ? 1 : 0) + (selection.homeDevices ? 1 : 0) + (selection.cleanup ? 1 : 0);
  // The quick stages take 6 each and the rest is divided evenly in whole numbers. All five
  // selected: (100 - 12) / 3 = 29; viruses and home devices with one quick stage: 94 / 2 = 47;
  // viruses alone: 100. The test for 0 prevents a division by zero.
  selection.sharedWeight = shared != 0 ? (100 - kQuickStageWeight * quick) / shared : 0;
  return selection;
}
