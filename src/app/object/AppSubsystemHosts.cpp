#include "app/object/AppSubsystemHosts.h"

#include "app/object/Zm5_App.h"

AppSubsystemHosts::AppSubsystemHosts(Zm5_App& app)
    : context(app),
      shields(app),
      update(app),
      scanWindow(app),
      sandmoorDesktop(app),
      accountPage(app),
      frame(app),
      scanPage(app, frame),
      smartScan(app),
      smartScanPage(app, smartScan),
      chestSubmit(app),
      scanToaster(app),
      snxScan(app, frame),
      patchMgmt(app) {}
