#pragma once

// The page commands that switch the protection on: every shield and the firewall (reporting what failed), one
// shield, the firewall, the repair of an unprotected computer; and the firewall's mode, the network lock and
// silent mode. Argument 1 and 2 are the command's tokens after its word.

#include "htmlui/ZmAppContext.h"

namespace app {

// shields_on[:silent]; "silent" shows no failure.
void ShieldsOn(ZmAppContext& context, ZmHtm_Command& command);
// shield_on:<provider name>
void ShieldOn(ZmAppContext& context, ZmHtm_Command& command);
// fw_on
void FirewallOn(ZmAppContext& context, ZmHtm_Command& command);
// fix_unprotected[:silent]
void FixUnprotected(ZmAppContext& context, ZmHtm_Command& command);
// set_fw_mode:public|private[:friends]; the remote-session question for "public" is owned by `questionOwner`.
void SetFirewallMode(ZmAppContext& context, ZmHtm_Command& command, HWND questionOwner);
// set_network_lock:on|<anything else: off>
void SetNetworkLock(ZmAppContext& context, ZmHtm_Command& command);
// set_silent_mode:on|<anything else: off>
void SetSilentModeCommand(ZmAppContext& context, ZmHtm_Command& command);

}  // namespace app
