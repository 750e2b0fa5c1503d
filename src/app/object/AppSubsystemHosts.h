#pragma once

// The hosts the application hands the objects it makes for its subsystems (behaviours, settings adapters,
// windows), each over the application itself.

#include "app/object/AppAccountPageHost.h"
#include "app/object/AppSandmoorDesktopHost.h"
#include "app/object/AppScanWindowHost.h"
#include "app/object/AppShieldHost.h"
#include "app/object/AppUpdateHost.h"

class Zm5_App;

struct AppSubsystemHosts {
  explicit AppSubsystemHosts(Zm5_App& app)
      : shields(app), update(app), scanWindow(app), sandmoorDesktop(app), accountPage(app) {}

  AppShieldHost shields;
  AppUpdateHost update;
  AppScanWindowHost scanWindow;
  AppSandmoorDesktopHost sandmoorDesktop;
  AppAccountPageHost accountPage;
};
