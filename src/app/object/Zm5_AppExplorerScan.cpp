// What the explorer-scan window asks of the application: the settings' answer whether results open by
// themselves, the tracker of the running scan and the icons its window shows.

#include "app/object/Zm5_App.h"
#include "scan/RunningScanTracker.h"
#include "settings/adapters/ZmCfg_RegInt.h"
#include "win32/Messages.h"

bool Zm5_App::AutoOpensScanResults() { return IsAutoOpenScanResultsOn(); }

void Zm5_App::RefreshRunningScanTracker() { scanTracker_->Refresh(); }

HICON Zm5_App::ApplicationIcon(WPARAM size) const { return size == ICON_BIG ? appIcon_.get() : smallIcon_.get(); }
