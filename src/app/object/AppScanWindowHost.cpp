#include "app/object/AppScanWindowHost.h"

#include "app/object/ApplicationIcons.h"
#include "settings/adapters/ZmCfg_RegInt.h"

bool AppScanWindowHost::AutoOpensScanResults() { return IsAutoOpenScanResultsOn(); }

HICON AppScanWindowHost::ApplicationIcon(WPARAM size) const { return icons_.ForSize(size); }
