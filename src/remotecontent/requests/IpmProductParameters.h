#pragma once

// The request parameters that describe the installed product: its code, build, push-pin state, branding
// theme, user-interface language and the machine's assessment scores taken at start-up.

#include "remotecontent/requests/IpmParameters.h"

namespace remotecontent {
class IpmRequestSource;
}

void AddProductParameters(const remotecontent::IpmRequestSource& source, IpmParameters& parameters);
