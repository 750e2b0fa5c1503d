#pragma once

// The scan words of the pages: start_scan[:<task image>] ("quick" when absent; "folder" asks for the folders
// first) and smart_scan. Both load their page, whether the engine started anything or not.

#include "htmlui/ZmAppContext.h"

ZmAppCommandTable ScanCommands();
