/*
 * Combines the state of User Account Control with the engine's admin-only setting.
 */
#include "tools/patchmgmt/UpdateRights.h"

#include <cstdint>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppServices.h"

namespace patchmgmt {

bool IsUacUpdateAllowed(ZmAppServices& services, IZemroCore* core) {
  if (!services.EvaluateUiFunction(u"is_uac_enabled()", nullptr) || !core) {
    return false;
  }
  // Starts at 1, so a read that writes nothing counts as a refusal.
  int32_t adminOnly = 1;
  core->GetPropertyInt(settings_keys::kSystemUpdatesForAdminOnly, &adminOnly);
  return adminOnly == 0;
}

}  // namespace patchmgmt
