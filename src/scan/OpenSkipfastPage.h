#pragma once

// The clean-up service needs a restart to finish its work. A smart-scan page that is resolving a run offers the
// boot-time clean itself; anywhere else the clean-up service's page opens to say so.

#include "scan/ScanTrackerHost.h"

class ZmAppContext;

// On the user-interface thread.
void OpenSkipfastPage(ScanTrackerHost& host, ZmAppContext& context);
