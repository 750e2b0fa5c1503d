#include "app/object/AppCommandHosts.h"

namespace app {

AppCommandHosts::AppCommandHosts(ZmAppContext& context, ZmApp& framework, CSystemTray& tray, NamedFrames& frames,
                                 FrameHost& frameHost, ProgramUpdates& updates, MobileSecurityCheck& mobileSecurity)
    : firewall(context, tray),
      windows{.context = context, .framework = framework, .frames = frames, .frameHost = frameHost},
      updates{.updates = updates, .mobileSecurity = mobileSecurity} {}

}  // namespace app
