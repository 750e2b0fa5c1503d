/*
 * Binds a page field to the account name: Load fetches it from the engine's core, WriteWidget
 * shows it and Save stores it as text. Load and Save ask for the core on each call and return
 * kNoCoreInterface while there is none. In that case Load leaves the held value as it was.
 */
#include "settings/adapters/ZmCfg_AccountName.h"

#include <vector>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"

namespace {

constexpr DWORD kNameBufferSize = 4000;
// The form's validation listens for this behaviour event (an edit's value changed).
constexpr UINT kEditValueChanged = 4;

}  // namespace

std::u16string ZmCfg_AccountName::GetKey() const { return Path(); }

DWORD ZmCfg_AccountName::WriteWidget(HELEMENT element) {
  htmlayout::dom::element field(element);
  field.set_value(Value());
  // Removed before the event goes out, so that a check the event sets off can mark the field anew.
  field.remove_attribute("invalid_value");
  field.send_event(kEditValueChanged, 0, element);
  return 0;
}

DWORD ZmCfg_AccountName::Save() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  return core->SetUIString(Path().c_str(), settings::ValueAsText(Value()).c_str());
}

DWORD ZmCfg_AccountName::Load() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  // Zero-filled, so if GetUIString writes nothing the name reads as empty and the e-mail address
  // is fetched instead.
  std::vector<char16_t> buffer(kNameBufferSize, u'\0');
  core->GetUIString(Path().c_str(), buffer.data(), kNameBufferSize);
  buffer.back() = u'\0';
  DWORD status = 0;
  if (buffer[0] == u'\0') {
    status = core->GetPropertyString(settings_keys::kAccountEmail, buffer.data(), kNameBufferSize);
    buffer.back() = u'\0';
  }
  SetValue(json::value(std::u16string_view(buffer.data())));
  return status;
}
