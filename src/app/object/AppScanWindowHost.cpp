#include "app/object/AppScanWindowHost.h"

#include "app/object/ApplicationIcons.h"
#include "scan/RunningScanTracker.h"
#include "settings/adapters/ZmCfg_RegInt.h"

bool AppScanWindowHost::AutoOpensScanResults() { return IsAutoOpenScanResultsOn(); }

void AppScanWindowHost::RefreshRunningScanTracker() { scanTracker_.Refresh(); }

HICON AppScanWindowHost::ApplicationIcon(WPARAM size) const { return icons_.ForSize(size); }
