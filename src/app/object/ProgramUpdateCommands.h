#pragma once

// The words of the program update and the installations: update_program, update_program_or_show_intersititial,
// install_language:<language id>, install_from_url(url=…, hash=…, silent=1, ask=0), install_dropbox and
// install_mobile_security.

#include "htmlui/ZmAppContext.h"

class MobileSecurityCheck;
class ProgramUpdates;

namespace app {

// What the words act on, owned by the application.
struct ProgramUpdateCommandHost {
  ProgramUpdates& updates;
  MobileSecurityCheck& mobileSecurity;
};

ZmHostCommandTable<ProgramUpdateCommandHost> ProgramUpdateCommands();

}  // namespace app
