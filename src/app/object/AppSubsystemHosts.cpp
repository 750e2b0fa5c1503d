#include "app/object/AppSubsystemHosts.h"

#include "app/object/Zm5_App.h"

AppSubsystemHosts::AppSubsystemHosts(Zm5_App& app)
    : context(app),
      frame(app),
      shields(app, frame),
      update(app),
      scanWindow(app),
      sandmoorDesktop(app),
      accountPage(app),
      accountWindow(app),
      scanPage(app, frame),
      smartScan(app),
      smartScanPage(app, smartScan),
      chestSubmit(app),
      scanToaster(app),
      snxScan(app, frame),
      snxTaskbar(app),
      patchMgmt(app),
      jsBridge(app),
      remoteAssistance(app, frame),
      browserCleanup(app) {}
