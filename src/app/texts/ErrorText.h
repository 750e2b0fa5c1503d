#pragma once

// The words the suite has for a status code.

#include <string>

#include "crt/WinTypes.h"
#include "suite/util/CZemroUtil.h"

// Empty for a code the suite has no text for.
std::u16string GetErrorText(CZemroUtil& util, DWORD code);
