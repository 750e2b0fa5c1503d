#pragma once

// The password test of the chest's password procedures: whether the caller may change the chest.

#include "chest/service/ChestCallerContext.h"
#include "crt/WinTypes.h"

// Local callers pass, and so does everyone while the setting "CheckPassword" of the chest is 0. Any other caller
// must send the settings password in the suite's string encoding.
bool chestCheckPassword(const ChestCallerContext* caller, LPCWSTR password);
