#pragma once

// The request parameters that count what the program found and went through: the detections of the last year,
// for the elements that show them, and the scan totals, for the elements that show those.

#include <cstdint>

#include "remotecontent/requests/IpmParameters.h"

class IZemroLog;

void AddCountParameters(IZemroLog& log, int32_t element, IpmParameters& parameters);
