// What the explorer-scan window asks of the application: the settings' answer whether results open by
// themselves, and the tracker of the running scan.

#include "app/object/Zm5_App.h"
#include "settings/adapters/ZmCfg_RegInt.h"

bool Zm5_App::AutoOpensScanResults() { return IsAutoOpenScanResultsOn(); }

void Zm5_App::RefreshRunningScanTracker() { scanTracker_.Refresh(); }
