#pragma once

// The shields' names as the suite's base library shows them to the user.

#include <string>

#include "crt/WinTypes.h"

// Empty when the base library has none for the shield.
std::u16string BaseShieldDisplayName(LPCWSTR shield);
