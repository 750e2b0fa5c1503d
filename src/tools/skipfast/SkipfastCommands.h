#pragma once

// The clean-up service's words of the pages: skipfast_start_scan, skipfast_clean[(minions=<depth>)],
// skipfast_boot, skipfast_create_hdd, and the dialogs skipfast_create_cd, skipfast_create_usb and
// skipfast_login. The engine's runs do nothing without the engine; the pages hear of what the engine took.

#include "htmlui/ZmAppContext.h"

ZmAppCommandTable SkipfastCommands();
