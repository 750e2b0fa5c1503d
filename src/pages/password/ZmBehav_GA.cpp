/*
 * Shows the web shield's URL blocking setting in a check box and writes it back when the box is
 * clicked. Attaching reads the setting into the box. A command arrives with the box already turned
 * over, so the password gate decides whether the new state is stored and the provider told to
 * reload, or the box is turned back.
 */
#include "pages/password/ZmBehav_GA.h"

#include <array>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroProvider.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/SettingsPasswordGate.h"

namespace {

using Element = htmlayout::dom::element;

constexpr const char16_t* kWebShield = u"WebShield";
constexpr DWORD kSettingCharacters = 4000;
constexpr int32_t kAllowed = 1;
constexpr int32_t kWrongPassword = 2;
constexpr bool kRememberUnlock = true;
// The switch says it itself, after turning the box back.
constexpr bool kQuietGate = true;
constexpr UINT kWrongPasswordText = 486;

void SetChecked(Element box, bool checked) {
  constexpr UINT kChecked = STATE_CHECKED;
  box.set_state(checked ? kChecked : 0, checked ? 0 : kChecked);
}

}  // namespace

ZmBehav_GA::ZmBehav_GA(ZmAppContext& context)
    : ZmBehav("ZmBehav_GA", HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT), context_(context) {}

// A setting that cannot be read leaves the box as the page drew it: it claims no state the engine did not give.
void ZmBehav_GA::attached(HELEMENT element) {
  IZemroCore* core = context_.Core();
  if (element == nullptr || core == nullptr) {
    return;
  }
  std::array<WCHAR, kSettingCharacters> text{};
  if (core->GetProviderPropertyString(kWebShield, settings_keys::kWebShieldUrlBlocking, text.data(),
                                      kSettingCharacters) == 0) {
    // Just the exact text "0" clears the box; "1", "00" and an empty text all tick it.
    SetChecked(element, std::u16string_view(text.data()) != u"0");
  }
}

bool ZmBehav_GA::OnCommand(std::u16string_view, HELEMENT element, HELEMENT) {
  IZemroCore* core = context_.Core();
  if (element == nullptr || core == nullptr) {
    return false;
  }
  // Starts as a value other than kAllowed, so a gate that leaves it alone counts as a refusal.
  int32_t answer = 0;
  AskSettingsPassword(context_, &answer, kAreaShieldSettings, kRememberUnlock, kQuietGate);
  const Element box(element);
  const bool checked = box.get_state(STATE_CHECKED);
  if (answer != kAllowed) {
    // The state read above is the one after the click: a box that went from ticked to clear reads
    // false here and is ticked again.
    SetChecked(box, !checked);
    if (answer == kWrongPassword) {
      ZmHtmMessageBox(htmlui::LanguageString(kWrongPasswordText).c_str(), MB_OK, 0, false, nullptr);
    }
    return false;
  }
  // Stored before the reload, so that the provider finds the new value.
  core->SetProviderPropertyString(kWebShield, settings_keys::kWebShieldUrlBlocking, checked ? u"1" : u"0");
  if (IZemroProvider* provider = core->GetProvider(kWebShield)) {
    provider->ReloadSettings();
  }
  return true;
}
