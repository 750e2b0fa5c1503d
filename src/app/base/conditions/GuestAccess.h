#pragma once

// Whether the user may use the program's protected parts when the product limits guest accounts.

#include "engine/interfaces/IZemroCore.h"
#include "suite/util/CZemroUtil.h"

// True when guests are not limited ("LimitAccessForGuestAccount" 0; 1 when it cannot be read), the user is
// no guest, or the user is an administrator.
bool IsGuestAccessAllowed(IZemroCore* core, CZemroUtil& util);
// The same answer; a refusal is first shown to the user (string 650) in the program's message box.
bool CheckGuestAccess(IZemroCore* core, CZemroUtil& util);
