/*
 * Reads the auto-open setting anew at each call, keeping no copy.
 */
#include "app/object/AppScanWindowHost.h"

#include "settings/adapters/ZmCfg_RegInt.h"

bool AppScanWindowHost::AutoOpensScanResults() { return IsAutoOpenScanResultsOn(); }
