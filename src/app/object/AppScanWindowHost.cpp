#include "app/object/AppScanWindowHost.h"

#include "app/object/Zm5_App.h"

bool AppScanWindowHost::AutoOpensScanResults() { return app_.AutoOpensScanResults(); }

void AppScanWindowHost::RefreshRunningScanTracker() { app_.RefreshRunningScanTracker(); }

HICON AppScanWindowHost::ApplicationIcon(WPARAM size) const { return app_.ApplicationIcon(size); }
