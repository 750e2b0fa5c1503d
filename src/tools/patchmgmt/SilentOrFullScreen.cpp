/*
 * Silent mode alone answers yes. Otherwise the setting is read before the full-screen check, so
 * with the setting at 0 the running applications are not looked at.
 */
#include "tools/patchmgmt/SilentOrFullScreen.h"

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "suite/util/CZemroUtil.h"
#include "tools/patchmgmt/EngineSettings.h"
#include "tools/patchmgmt/PatchMgmtHost.h"

namespace patchmgmt {

bool IsSilentOrFullScreen(PatchMgmtHost& host) {
  IZemroCore* core = host.context.Core();
  if (core == nullptr) {
    return false;
  }
  if (core->IsSilentMode() != 0) {
    return true;
  }
  return ReadEngineInt(core, settings_keys::kPropertySilentFullscreen, 0) != 0 &&
         host.context.Util().IsFullscreenAppRunning() != FALSE;
}

}  // namespace patchmgmt
