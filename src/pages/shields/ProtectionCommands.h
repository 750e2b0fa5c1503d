#pragma once

// The protection words of the pages' repair buttons and switches: shields_on[:silent] (every shield and the
// firewall, reporting what failed unless "silent"), shield_on:<provider name>, fix_unprotected[:silent],
// self_defense_on, auto_update_on, set_silent_mode:on|<anything else: off>, and start_secure_dns and
// stop_secure_dns. Each does nothing without the engine.

#include "htmlui/ZmAppContext.h"

ZmAppCommandTable ProtectionCommands();
