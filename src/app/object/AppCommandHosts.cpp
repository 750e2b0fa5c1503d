/*
 * Makes the command hosts in one go from the objects the application owns, before any page command
 * can be run on them.
 */
#include "app/object/AppCommandHosts.h"

#include "htmlui/ZmApp.h"

namespace app {

// Members are initialised in the order the struct declares them, whatever the order here. The
// account host gets the owning pointer of the main window, not the window, because that pointer is
// still empty at this time.
AppCommandHosts::AppCommandHosts(const AppCommandSources& sources)
    : firewall(sources.context, sources.tray),
      windows{.context = sources.context,
              .framework = sources.framework,
              .frames = sources.frames,
              .frameHost = sources.frameHost},
      remoteScreens(sources.context, sources.ui, sources.tray, sources.remoteContent),
      webPages(sources.context, sources.framework, sources.startInstallation),
      toasters(sources.framework, sources.tray),
      help(sources.context, sources.frames, sources.frameHost, sources.framework.helpFilePath),
      account{.context = sources.context, .mainWindow = sources.mainWindow},
      tunnelixIcon(sources.context, sources.tunnelixTray),
      updates{.updates = sources.updates, .mobileSecurity = sources.mobileSecurity} {}

}  // namespace app
