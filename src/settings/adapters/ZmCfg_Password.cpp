/*
 * Writes a typed password to the engine and never reads one back. Load sets an empty text and Save
 * skips an empty text, so an untouched field changes nothing.
 */
#include "settings/adapters/ZmCfg_Password.h"

#include <algorithm>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"

namespace {

void Wipe(std::u16string& text) { std::fill(text.begin(), text.end(), u'\0'); }

}  // namespace

std::u16string ZmCfg_Password::GetKey() const { return u"RW_PASSWORD_PROPERTY"; }

DWORD ZmCfg_Password::Save() {
  std::u16string text = settings::ValueAsText(Value());
  if (text.empty()) {
    return 0;
  }
  IZemroCore* core = Application().Core();
  const DWORD status = core != nullptr
                           ? core->SetPropertyString((settings_keys::kScheme + Path()).c_str(), text.c_str())
                           : kNoCoreInterface;
  // Reached whether or not the engine took the text, so a refused password is wiped too.
  Wipe(text);
  return status;
}

DWORD ZmCfg_Password::Load() {
  SetValue(json::value(std::u16string_view(u"")));
  return 0;
}
