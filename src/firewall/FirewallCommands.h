#pragma once

// The firewall words of the pages: fw_on, set_network_lock:on|<anything else: off> and
// set_fw_mode:public|private[:friends]. Each does nothing without the firewall but fw_on, which says so.

#include "crt/WinTypes.h"
#include "htmlui/ZmAppContext.h"

// What set_fw_mode needs beyond the context: the window that owns the remote-session question asked before
// the public mode.
class FirewallCommandHost {
 public:
  virtual ~FirewallCommandHost() = default;
  virtual ZmAppContext& Context() = 0;
  virtual HWND QuestionOwner() const = 0;
};

ZmAppCommandTable FirewallCommands();
ZmHostCommandTable<FirewallCommandHost> FirewallHostCommands();
