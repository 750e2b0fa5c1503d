#pragma once

// The sandbox's words of the pages: snx_delete_contents (its page follows when the sandbox was emptied),
// snx_storage_mount, snx_storage_unmount, reset_sandmoor (after the user's Yes) and switch_to_sandmoor, which the
// tray window carries out after the message now being handled. Each does nothing without the engine.

#include "htmlui/ZmAppContext.h"

ZmAppCommandTable SandboxCommands();
