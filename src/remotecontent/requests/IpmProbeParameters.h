#pragma once

// The request values that probe the machine and the user interface: the Dropbox installation, the other
// active anti-virus products, the Flash player, the frame the user sees and the product key's "tvalue".

#include "remotecontent/requests/IpmParameters.h"

namespace remotecontent {
class IpmRequestSource;
}

void AddProbeParameters(const remotecontent::IpmRequestSource& source, IpmParameters& parameters);
