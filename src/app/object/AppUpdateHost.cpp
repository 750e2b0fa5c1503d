/*
 * Delegates to the interstitial object, whose result is returned unchanged.
 */
#include "app/object/AppUpdateHost.h"

#include "app/object/UpdateInterstitialOutcome.h"

bool AppUpdateHost::ShowUpdateInterstitial(int32_t elementId) { return interstitial_.Show(popups_, elementId); }
