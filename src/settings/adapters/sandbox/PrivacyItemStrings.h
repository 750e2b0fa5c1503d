#pragma once

// The privacy items the engine names by id, and the numbers of their names in the UI language module.

#include "crt/WinTypes.h"

// The string number of the id, ignoring case; 0 for a null or unknown id.
UINT GetPrivacyItemStringId(LPCWSTR id);
