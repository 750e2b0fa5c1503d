/*
 * Builds the application's subsystem hosts from one set of sources, wiring some hosts into others.
 * The frame host serves the shield, scan page, sandbox scan and remote-assistance hosts, and the
 * smart-scan host serves its page, so these two must live as long as their users. C++ initialises
 * members in the order the class declares them, not the order of this list. The worker-task
 * callback captures the task pool itself, not `sources`, so it stays usable after the constructor
 * returns, as long as the pool exists.
 */
#include "app/object/AppSubsystemHosts.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/ApplicationIcons.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UIApp.h"
#include "notify/core/CSystemTray.h"
#include "scan/RunningScanTracker.h"

AppSubsystemHosts::AppSubsystemHosts(const AppHostSources& sources)
    : context(sources.context),
      frame(sources.context, sources.services, sources.tray, sources.icons),
      shields(sources.shields, frame),
      update(sources.updateStatus, sources.updateInterstitial, sources.popups),
      scanWindow(sources.scanTracker, sources.icons),
      sandmoorDesktop(sources.tray),
      accountPage(sources.context, sources.ui, sources.loginCookies),
      accountWindow(sources.context, sources.services),
      scanPage(sources.context, sources.services, sources.html, sources.scanTracker, sources.mainWindow, frame),
      smartScan{sources.context, sources.services, sources.tray,
                [&tasks = sources.context.Tasks()](Task task) { PostWorkerTask(tasks, std::move(task)); }},
      smartScanPage(sources.context, sources.ui, sources.scanTracker, smartScan),
      chestSubmit(sources.context),
      scanToaster(sources.popups, sources.scanTracker, sources.tray),
      snxScan(sources.context, sources.services, sources.popups, sources.notificationHost, frame),
      snxTaskbar(sources.context, sources.secureDesktop, sources.tray),
      patchMgmt(sources.context, sources.services, sources.ui, sources.tray, sources.popups, sources.offers,
                sources.html, sources.icons),
      jsBridge(sources.context, sources.services, sources.ui, sources.tray, sources.offers, sources.uiExtensions),
      remoteAssistance(sources.tray, sources.popups, sources.html, frame),
      browserCleanup(sources.context, sources.icons, sources.notifications) {}
