/*
 * Folds a check box and a choice of levels into one integer and back, and keeps that integer in
 * the engine. The adapter's value carries it between the page methods and Save and Load. The page
 * methods look both elements up afresh and change nothing unless both are there.
 */
#include "settings/adapters/ZmCfg_HardenedMode.h"

#include <cstdint>

#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/ValueText.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"

namespace {

using htmlayout::dom::element;

struct HardenedModeParts {
  element box;
  element levels;
  bool Complete() const { return box.is_valid() && levels.is_valid(); }
};

HardenedModeParts FindParts(HELEMENT control) {
  return {FindDescendantById(control, u"enable_hardened"), FindDescendantById(control, u"ds_radios")};
}

}  // namespace

std::u16string ZmCfg_HardenedMode::GetKey() const { return u"RW_HARDENED_MODE"; }

DWORD ZmCfg_HardenedMode::ReadWidget(HELEMENT element) {
  const HardenedModeParts parts = FindParts(element);
  if (!parts.Complete()) {
    return kHardenedModePartMissing;
  }
  const bool on = parts.box.get_state(STATE_CHECKED);
  // A level chosen under an unchecked box is lost: level 2 with the box off becomes 0, and the
  // next WriteWidget shows level 1.
  SetValue(json::value(on ? crt::LeadingInt32(htmlui::ValueText(parts.levels.get_value().raw())) : 0));
  return 0;
}

DWORD ZmCfg_HardenedMode::WriteWidget(HELEMENT element) {
  HardenedModeParts parts = FindParts(element);
  if (!parts.Complete()) {
    return kHardenedModePartMissing;
  }
  if (Value() == json::value(0)) {
    // The first argument names the state bits to set, the second those to clear.
    parts.box.set_state(0, STATE_CHECKED);
    parts.levels.set_value(json::value(1));
  } else {
    parts.box.set_state(STATE_CHECKED);
    parts.levels.set_value(Value());
  }
  return 0;
}

DWORD ZmCfg_HardenedMode::Save() {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->SetPropertyInt(settings_keys::kHardenedMode, settings::ValueAsInteger(Value()))
                         : kNoCoreInterface;
}

DWORD ZmCfg_HardenedMode::Load() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  int32_t mode = 0;
  if (core->GetPropertyInt(settings_keys::kHardenedMode, &mode) != 0) {
    // Discards anything a failed read may have written.
    mode = 0;
  }
  SetValue(json::value(mode));
  return 0;
}
