#include "app/object/AppCommandHosts.h"

#include "app/object/Zm5_App.h"

namespace app {

// The application is taken apart here into the faces the hosts need: its context and its framework part.
AppCommandHosts::AppCommandHosts(Zm5_App& app, CSystemTray& tray, NamedFrames& frames, FrameHost& frameHost)
    : firewall(app, tray), windows{.context = app, .framework = app, .frames = frames, .frameHost = frameHost} {}

}  // namespace app
