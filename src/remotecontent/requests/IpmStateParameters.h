#pragma once

// The request parameters that describe the product's and the user's state as the engine's settings hold them:
// offers, configuration, GeoIP, home network, languages, installation age, managed-console contact, the account
// the interstitial a developer asked for, the computer's name and the maker's other products. Each is read anew for
// every request.

#include "remotecontent/requests/IpmParameters.h"

class IZemroCore;

// The interstitial text is cleared afterwards, so one interstitial goes with one request only.
void AddStateParameters(IZemroCore& core, IpmParameters& parameters);
