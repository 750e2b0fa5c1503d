/*
 * Serves the settings frame by forwarding to the context, services, tray and icons, held by
 * reference and so required to outlive it.
 */
#include "app/object/AppFrameHost.h"

#include "app/base/conditions/UiConditions.h"
#include "app/object/AppUiConditions.h"
#include "app/object/AppWindowedControls.h"
#include "app/object/BrowserAddresses.h"
#include "notify/core/CSystemTray.h"

AppFrameHost::AppFrameHost(ZmAppContext& context, ZmAppServices& services, CSystemTray& tray, const ProgramIcons& icons)
    : context_(context), services_(services), tray_(tray), icons_(icons) {
  // Registered in the constructor, so Controls() never hands out a list still lacking them.
  AddSubsystemControls(controls_);
}

ZmAppContext& AppFrameHost::Context() { return context_; }

void AppFrameHost::PostTrayCommand(const std::u16string& command) { tray_.PostCommand(command, 0); }

// Built anew at each call.
UiConditionContext AppFrameHost::UiConditions() { return AppUiConditions(context_, services_); }

void AppFrameHost::OpenUrlInBrowser(const std::u16string& url) { OpenInUsersBrowser(context_, url, false); }
