#pragma once

// Whether a user without administrator rights may still update programs installed for every user.

class IZemroCore;
class ZmAppServices;

namespace patchmgmt {

// User Account Control is on ("is_uac_enabled()") and the service lets non-administrators install system updates
// ("SoftwareHealth/SystemUpdatesForAdminOnly" 0); false without the engine.
bool IsUacUpdateAllowed(ZmAppServices& services, IZemroCore* core);

}  // namespace patchmgmt
