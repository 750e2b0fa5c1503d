#pragma once

// The request parameters that describe the machine: Windows version, locale, screen, display scale, memory and
// the devices on the local network. Each is read anew for every request.

#include "remotecontent/requests/IpmParameters.h"

void AddMachineParameters(IpmParameters& parameters);
