/*
 * Packs the clean-up schedule of five controls into one integer and unpacks it for the page and
 * the engine. Load and WriteWidget lead from the engine to the page, ReadWidget and Save lead
 * back, with the value as the only thing passed between them. The bit positions are written out in
 * all four methods, so a field can be moved only by changing them together.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxWebCleanup.h"

#include <vector>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/PackedFields.h"
#include "settings/adapters/sandbox/SandboxConfigSession.h"
#include "settings/adapters/sandbox/SandboxWidgets.h"

namespace {

constexpr uint32_t kAutoCleanup = 0x1;
// The choice is masked without a shift, so the radio buttons' own numbers must be even, from 0 to
// 14; bit 0 belongs to the check box.
constexpr uint32_t kChoiceMask = 0xE;

struct Controls {
  sandbox::element automatic, radios, days, weekday, monthly;
  // All five are needed, since ReadWidget replaces the whole value and not single fields.
  bool found() const { return sandbox::AllFound({automatic, radios, days, weekday, monthly}); }
};

Controls ControlsOf(const sandbox::element& bound) {
  return {sandbox::ChildById(bound, u"auto_cleanup"), sandbox::ChildById(bound, u"snx_radios"),
          sandbox::ChildById(bound, u"cleanup_days"), sandbox::ChildById(bound, u"weekday"),
          sandbox::ChildById(bound, u"monthly")};
}

}  // namespace

std::u16string ZmCfg_SnxWebCleanup::GetKey() const { return u"RW_SNX_WEB_CLEANUP"; }

DWORD ZmCfg_SnxWebCleanup::ReadWidget(HELEMENT element) {
  const sandbox::element bound(element);
  const Controls controls = ControlsOf(bound);
  if (!bound.is_valid() || !controls.found()) {
    return ERROR_SUCCESS;
  }
  // With the box checked, choice 4, 10 days, weekday 3 and monthly 2 the result is 0x230A05.
  const uint32_t packed = (sandbox::IsChecked(controls.automatic) ? kAutoCleanup : 0) |
                          (static_cast<uint32_t>(sandbox::RadioGroupValue(controls.radios)) & kChoiceMask) |
                          sandbox::PackField(sandbox::IntegerOf(controls.days), 8, 8) |
                          sandbox::PackField(sandbox::IntegerOf(controls.weekday), 16, 4) |
                          sandbox::PackField(sandbox::IntegerOf(controls.monthly), 20, 4);
  SetValue(json::value(static_cast<int32_t>(packed)));
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxWebCleanup::WriteWidget(HELEMENT element) {
  const sandbox::element bound(element);
  const Controls controls = ControlsOf(bound);
  if (!bound.is_valid() || !controls.found()) {
    return ERROR_SUCCESS;
  }
  const auto packed = static_cast<uint32_t>(settings::ValueAsInteger(Value()));
  sandbox::SetChecked(controls.automatic, (packed & kAutoCleanup) != 0);
  sandbox::SetRadioGroupValue(controls.radios, static_cast<int32_t>(packed & kChoiceMask));
  sandbox::SetInteger(controls.days, sandbox::FieldOf(packed, 8, 8));
  sandbox::SetInteger(controls.weekday, sandbox::FieldOf(packed, 16, 4));
  sandbox::SetInteger(controls.monthly, sandbox::FieldOf(packed, 20, 4));
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxWebCleanup::Save() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  const auto packed = static_cast<uint32_t>(settings::ValueAsInteger(Value()));
  // The first number holds the check box and the choice together: 0x230A05 is handed over as 5,
  // 10, 3 and 2.
  session.Core().SetSandboxWebCleanup(session.Handle(), sandbox::FieldOf(packed, 0, 8), sandbox::FieldOf(packed, 8, 8),
                                      sandbox::FieldOf(packed, 16, 4), sandbox::FieldOf(packed, 20, 4));
  return session.Close();
}

DWORD ZmCfg_SnxWebCleanup::Load() {
  SetValue(json::value(0));
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  int32_t flags = 0, days = 0, weekday = 0, monthly = 0;
  // For any other path the four numbers stay 0 and the value becomes 0, though the session is
  // still opened and its close still decides the result.
  if (Path() == u"snx_webcleanup") {
    session.Core().GetSandboxWebCleanup(session.Handle(), &flags, &days, &weekday, &monthly);
  }
  const DWORD closed = session.Close();
  // The numbers are joined without masks, so each must fit its field: 256 days would set bit 16,
  // which belongs to the weekday.
  const uint32_t packed = static_cast<uint32_t>(flags) | static_cast<uint32_t>(days) << 8 |
                          static_cast<uint32_t>(weekday) << 16 | static_cast<uint32_t>(monthly) << 20;
  SetValue(json::value(static_cast<int32_t>(packed)));
  return closed;
}
