/*
 * Switches the engine's scan at the next start on or off and reads back whether it is scheduled.
 * Save settles the areas first and schedules afterwards, so the schedule is not made while the
 * area setting is still empty.
 */
#include "settings/adapters/ZmCfg_BoottimeSched.h"

#include <vector>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"

namespace {

constexpr DWORD kAreasBufferSize = 4000;

// Areas never stored count as none; a read that fails otherwise leaves them alone.
void ChooseAllDisksWhenNoAreas(IZemroCore& core) {
  // Zero-filled, so a read that finds no setting and writes nothing still leaves an empty text to
  // test.
  std::vector<char16_t> areas(kAreasBufferSize, u'\0');
  const DWORD status = core.GetPropertyString(settings_keys::kBootTimeScanAreas, areas.data(), kAreasBufferSize);
  if ((status == 0 || status == ERROR_FILE_NOT_FOUND) && areas[0] == u'\0') {
    core.SetPropertyString(settings_keys::kBootTimeScanAreas, u"AllHarddisks");
  }
}

}  // namespace

std::u16string ZmCfg_BoottimeSched::GetKey() const { return u"RW_BOOTTIME_SCAN_SCHEDULE"; }

DWORD ZmCfg_BoottimeSched::Save() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  // Only the exact text "true" switches the scan on; any other text passes FALSE.
  const bool on = settings::ValueAsText(Value()) == u"true";
  if (on) {
    ChooseAllDisksWhenNoAreas(*core);
  }
  return core->ScheduleBootTimeScan(on ? TRUE : FALSE);
}

DWORD ZmCfg_BoottimeSched::Load() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  SetValue(json::value(std::u16string_view(core->IsBootTimeScanScheduled() != 0 ? u"true" : u"false")));
  return 0;
}
