#include "app/object/AppCommandHosts.h"

namespace app {

AppCommandHosts::AppCommandHosts(ZmAppContext& context, ZmApp& framework, CSystemTray& tray, NamedFrames& frames,
                                 FrameHost& frameHost)
    : firewall(context, tray),
      windows{.context = context, .framework = framework, .frames = frames, .frameHost = frameHost} {}

}  // namespace app
