#pragma once

// The browser clean-up's word of the pages: start_browser_cleanup[:cleanup][:<browser>]. Without "cleanup" its
// page loads; with it, the clean-up's behaviour takes the command. Either way its use is reported.

#include "htmlui/ZmAppContext.h"

ZmAppCommandTable BrowserCleanupCommands();
