/*
 * Reads and writes one of two integer settings, chosen by the adapter's path. The path is checked
 * against the known names before the core is asked for, then appended to the section prefix to
 * form the engine's setting name. Load replaces a missing or negative number with a default.
 */
#include "settings/adapters/ZmCfg_DustRanger.h"

#include <cstdint>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"

namespace {

constexpr std::u16string_view kMinIssues = u"MinIssuesForWarning";
constexpr std::u16string_view kScanFrequency = u"ScanFrequency";
constexpr int32_t kDefaultMinIssues = 5;
constexpr DWORD kSecondsPerDay = 86400;
constexpr int32_t kUnknownPathShown = -1;

bool IsKnownPath(const std::u16string& path) { return path == kMinIssues || path == kScanFrequency; }

std::u16string UrlOf(const std::u16string& path) { return settings_keys::kDustRangerSection + path; }

int32_t DefaultOf(IZemroCore& core, const std::u16string& path) {
  // The engine gives its interval in seconds and the page counts days: 604800 / 86400 shows 7. A
  // remainder is dropped.
  return path == kMinIssues ? kDefaultMinIssues
                            : static_cast<int32_t>(core.GetDustRangerDefaultScanInterval() / kSecondsPerDay);
}

}  // namespace

std::u16string ZmCfg_DustRanger::GetKey() const { return u"RW_DUSTRANGER"; }

DWORD ZmCfg_DustRanger::Save() {
  if (!IsKnownPath(Path())) {
    return kDustRangerUnknownPath;
  }
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->SetPropertyInt(UrlOf(Path()).c_str(), settings::ValueAsInteger(Value()))
                         : kNoCoreInterface;
}

DWORD ZmCfg_DustRanger::Load() {
  if (!IsKnownPath(Path())) {
    SetValue(json::value(kUnknownPathShown));
    return 0;
  }
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  int32_t number = -1;
  // A stored 0 is a real setting and is kept; only negative numbers count as unset.
  if (core->GetPropertyInt(UrlOf(Path()).c_str(), &number) != 0 || number < 0) {
    number = DefaultOf(*core, Path());
  }
  SetValue(json::value(number));
  return 0;
}
