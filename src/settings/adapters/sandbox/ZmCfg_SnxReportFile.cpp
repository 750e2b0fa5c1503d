/*
 * Carries the report options between the page, one 32-bit value and the engine. ReadWidget gathers
 * the controls into the value and Save splits it into the two numbers the engine takes; Load joins
 * the engine's two numbers and WriteWidget spreads the value over the controls. The value is the
 * only link between the two sides, so an edit on the page reaches the engine only when ReadWidget
 * runs before Save.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxReportFile.h"

#include <array>
#include <string_view>
#include <vector>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/PackedFields.h"
#include "settings/adapters/sandbox/SandboxConfigSession.h"
#include "settings/adapters/sandbox/SandboxWidgets.h"

namespace {

// These two fields are masked in place and not shifted, so the controls must already hold numbers
// at the right bits: "file_type" counts in steps of 2 up to 14, "sort_by" in steps of 0x100 up to
// 0x300.
constexpr uint32_t kFileTypeMask = 0xE;
constexpr uint32_t kSortMask = 0x300;
constexpr uint32_t kLowMask = 0xFFFFFF;

struct Box {
  std::u16string_view id;
  uint32_t bit;
};

constexpr std::array<Box, 8> kBoxes{{{u"generate", 0x1},
                                     {u"act_fs", 0x1000},
                                     {u"act_df", 0x2000},
                                     {u"act_reg", 0x4000},
                                     {u"act_ps", 0x8000},
                                     {u"act_obj", 0x10000},
                                     {u"act_net", 0x20000},
                                     {u"logs_delete_checkbox", 0x400000}}};

struct Controls {
  std::array<sandbox::element, kBoxes.size()> boxes;
  sandbox::element fileType, sortBy, days;
  // One missing control fails the whole set, so neither direction works with half a page.
  bool found() const {
    std::vector<sandbox::element> all(boxes.begin(), boxes.end());
    all.insert(all.end(), {fileType, sortBy, days});
    return sandbox::AllFound(all);
  }
};

Controls ControlsOf(const sandbox::element& bound) {
  Controls controls;
  for (size_t index = 0; index < kBoxes.size(); ++index) {
    controls.boxes[index] = sandbox::ChildById(bound, kBoxes[index].id);
  }
  controls.fileType = sandbox::ChildById(bound, u"file_type");
  controls.sortBy = sandbox::ChildById(bound, u"sort_by");
  controls.days = sandbox::ChildById(bound, u"logs_days");
  return controls;
}

}  // namespace

std::u16string ZmCfg_SnxReportFile::GetKey() const { return u"RW_SNX_REPORT_FILE"; }

DWORD ZmCfg_SnxReportFile::ReadWidget(HELEMENT element) {
  const sandbox::element bound(element);
  const Controls controls = ControlsOf(bound);
  if (!bound.is_valid() || !controls.found()) {
    return ERROR_SUCCESS;
  }
  // The value is built from zero, so a loaded bit without a control here, such as bit 18, is
  // dropped. With "generate" checked, file type 2, sorting 0x100 and 30 days the result is
  // 0x1E000103.
  uint32_t packed = (static_cast<uint32_t>(sandbox::IntegerOf(controls.fileType)) & kFileTypeMask) |
                    (static_cast<uint32_t>(sandbox::IntegerOf(controls.sortBy)) & kSortMask) |
                    sandbox::PackField(sandbox::IntegerOf(controls.days), 24, 8);
  for (size_t index = 0; index < kBoxes.size(); ++index) {
    packed |= sandbox::IsChecked(controls.boxes[index]) ? kBoxes[index].bit : 0;
  }
  SetValue(json::value(static_cast<int32_t>(packed)));
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxReportFile::WriteWidget(HELEMENT element) {
  const sandbox::element bound(element);
  const Controls controls = ControlsOf(bound);
  if (!bound.is_valid() || !controls.found()) {
    return ERROR_SUCCESS;
  }
  // From 128 days on, bit 31 is set and the stored integer is negative; the cast to unsigned
  // brings the same bits back before they are masked.
  const auto packed = static_cast<uint32_t>(settings::ValueAsInteger(Value()));
  for (size_t index = 0; index < kBoxes.size(); ++index) {
    sandbox::SetChecked(controls.boxes[index], (packed & kBoxes[index].bit) != 0);
  }
  sandbox::SetInteger(controls.fileType, static_cast<int32_t>(packed & kFileTypeMask));
  sandbox::SetInteger(controls.sortBy, static_cast<int32_t>(packed & kSortMask));
  sandbox::SetInteger(controls.days, sandbox::FieldOf(packed, 24, 8));
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxReportFile::Save() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  const auto packed = static_cast<uint32_t>(settings::ValueAsInteger(Value()));
  session.Core().SetSandboxReportFile(session.Handle(), static_cast<int32_t>(packed & kLowMask),
                                      sandbox::FieldOf(packed, 24, 8));
  return session.Close();
}

DWORD ZmCfg_SnxReportFile::Load() {
  SetValue(json::value(0));
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  // Both start at 0 so that a getter that writes nothing yields an empty value.
  int32_t options = 0, days = 0;
  session.Core().GetSandboxReportFile(session.Handle(), &options, &days);
  const DWORD closed = session.Close();
  // The shift is done unsigned because 128 days or more reach the sign bit. Options of 0x103 and
  // 30 days give 0x1E000103, which Save takes apart again.
  SetValue(json::value(static_cast<int32_t>(static_cast<uint32_t>(options) + (static_cast<uint32_t>(days) << 24))));
  return closed;
}
