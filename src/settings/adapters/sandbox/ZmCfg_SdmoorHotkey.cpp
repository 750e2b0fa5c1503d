/*
 * Moves a hot key between page controls, a text of six numbers and the engine, and hands it to the
 * running application as well when saved. ReadWidget and Save go from page to engine; Load and
 * WriteWidget go back. The position in the text is the only thing that gives a number its meaning,
 * so the methods must agree on the order. A value with any other field count, such as the plain 0
 * left by a failed Load, is neither shown nor saved.
 */
#include "settings/adapters/sandbox/ZmCfg_SdmoorHotkey.h"

#include <array>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/SandboxConfigSession.h"
#include "settings/adapters/sandbox/SandboxWidgets.h"
#include "settings/adapters/sandbox/SandmoorDesktopHost.h"
#include "settings/adapters/sandbox/ValueFields.h"

namespace {

constexpr DWORD kNoElement = 232;
constexpr size_t kFieldCount = 6;

using sandbox::element;

// The enabled box (optional), the four modifier boxes and the key control.
struct Controls {
  element enabled;
  std::array<element, 4> modifiers;
  element key;
  // The enabled box is left out because IsChecked and SetChecked accept a missing element: it then
  // reads as off and writing it does nothing.
  bool found() const { return sandbox::AllFound({modifiers[0], modifiers[1], modifiers[2], modifiers[3], key}); }
};

// The order Ctrl, Alt, Shift, Win is that of fields 1 to 4. ReadWidget and WriteWidget pair box
// and field by index alone, so a change of order here would swap the modifiers.
Controls ControlsOf(const element& bound) {
  return {sandbox::ChildById(bound, u"sdmoor_hotkey_checkbox"),
          {sandbox::ChildById(bound, u"sdmoor_hotkey_ctrl_checkbox"),
           sandbox::ChildById(bound, u"sdmoor_hotkey_alt_checkbox"),
           sandbox::ChildById(bound, u"sdmoor_hotkey_shift_checkbox"),
           sandbox::ChildById(bound, u"sdmoor_hotkey_win_checkbox")},
          sandbox::ChildById(bound, u"sdmoor_hotkey_key")};
}

// Enabled Ctrl+Alt with key code 83 gives "1;1;1;0;0;83".
std::u16string HotkeyText(const std::array<int32_t, kFieldCount>& fields) {
  return crt::FormatW(u"%d;%d;%d;%d;%d;%d", fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

}  // namespace

std::u16string ZmCfg_SdmoorHotkey::GetKey() const { return Path() == u"SDMOOR_HOTKEY" ? u"RW_SDMOOR_HOTKEY" : u""; }

DWORD ZmCfg_SdmoorHotkey::ReadWidget(HELEMENT handle) {
  const element bound(handle);
  if (!bound.is_valid()) {
    return kNoElement;
  }
  const Controls controls = ControlsOf(bound);
  if (!controls.found()) {
    return ERROR_SUCCESS;
  }
  // Sets field 0 from the enabled box; the other five start at 0.
  std::array<int32_t, kFieldCount> fields{sandbox::IsChecked(controls.enabled) ? 1 : 0};
  for (size_t index = 0; index < controls.modifiers.size(); ++index) {
    fields[index + 1] = sandbox::IsChecked(controls.modifiers[index]) ? 1 : 0;
  }
  fields[5] = sandbox::IntegerOf(controls.key);
  SetValue(json::value(std::u16string_view(HotkeyText(fields))));
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SdmoorHotkey::WriteWidget(HELEMENT handle) {
  const element bound(handle);
  const Controls controls = ControlsOf(bound);
  const std::vector<std::u16string> fields = sandbox::SplitFields(settings::ValueAsText(Value()));
  if (!bound.is_valid() || !controls.found() || fields.size() != kFieldCount) {
    return ERROR_SUCCESS;
  }
  sandbox::SetChecked(controls.enabled, crt::LeadingInt32(fields[0]) != 0);
  for (size_t index = 0; index < controls.modifiers.size(); ++index) {
    sandbox::SetChecked(controls.modifiers[index], crt::LeadingInt32(fields[index + 1]) != 0);
  }
  // Only the low byte counts: 321 becomes 65, while 256 becomes 0 and so does not touch the key
  // control.
  const auto key = static_cast<BYTE>(crt::LeadingInt32(fields[5]) & 0xFF);
  if (key != 0) {
    sandbox::SetInteger(controls.key, key);
  }
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SdmoorHotkey::Save() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  const std::vector<std::u16string> fields = sandbox::SplitFields(settings::ValueAsText(Value()));
  if (fields.size() == kFieldCount) {
    std::array<int32_t, kFieldCount> numbers{};
    for (size_t index = 0; index < kFieldCount; ++index) {
      numbers[index] = crt::LeadingInt32(fields[index]);
    }
    // Narrowed once, so the configuration and the tray window get the same key byte.
    const auto key = static_cast<BYTE>(numbers[5] & 0xFF);
    session.Core().SetSandmoorHotkey(session.Handle(), numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], key);
    // Reached only with an open configuration and six fields. The answer is not used, so a key
    // that cannot be registered does not change what Save returns.
    desktop_.RegisterSandmoorHotKey(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], key);
  }
  return session.Close();
}

DWORD ZmCfg_SdmoorHotkey::Load() {
  // Drops the former hot key before the open can fail; a single number never passes the six-field
  // test.
  SetValue(json::value(0));
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  std::array<int32_t, kFieldCount> fields{};
  // The engine hands the key over as a byte, so it needs its own variable and is widened into
  // field 5 afterwards.
  BYTE key = 0;
  session.Core().GetSandmoorHotkey(session.Handle(), &fields[0], &fields[1], &fields[2], &fields[3], &fields[4], &key);
  fields[5] = key;
  SetValue(json::value(std::u16string_view(HotkeyText(fields))));
  return session.Close();
}
