/*
 * Asks up to three questions and stops at the first that allows access: the engine's limit, the
 * guest account, the administrator. The checking variant builds on that answer and adds only the
 * message.
 */
#include "app/base/conditions/GuestAccess.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr UINT kGuestRefusedString = 650;
constexpr UINT kInformationIcon = 64;

bool GuestsLimited(IZemroCore* core) {
  int32_t limit = 1;
  if (core != nullptr && core->GetPropertyInt(settings_keys::kLimitAccessForGuestAccount, &limit) != ERROR_SUCCESS) {
    // A failed read may have changed the value, so the limit is put back in force.
    limit = 1;
  }
  return limit != 0;
}

}  // namespace

bool IsGuestAccessAllowed(IZemroCore* core, CZemroUtil& util) {
  return !GuestsLimited(core) || util.IsGuest() == FALSE || util.IsAdmin(0) != FALSE;
}

bool CheckGuestAccess(IZemroCore* core, CZemroUtil& util) {
  if (IsGuestAccessAllowed(core, util)) {
    return true;
  }
  ZmHtmMessageBox(htmlui::LanguageString(kGuestRefusedString).c_str(), kInformationIcon, 0, false, nullptr);
  return false;
}
