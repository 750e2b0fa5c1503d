#pragma once

// The password test of the chest's password procedures: whether the caller may change the chest.

#include "chest/service/ChestCallerContext.h"
#include "crt/WinTypes.h"

// Local callers pass, and so does everyone while the setting "CheckPassword" of the chest is 0. A remote caller
// would need the settings password, whose check the engine service keeps to itself here: it fails.
bool chestCheckPassword(const ChestCallerContext* caller, LPCWSTR password);
