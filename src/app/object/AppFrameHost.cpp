#include "app/object/AppFrameHost.h"

#include "app/base/conditions/UiConditions.h"
#include "app/object/AppWindowedControls.h"
#include "app/object/Zm5_App.h"
#include "notify/core/CSystemTray.h"

AppFrameHost::AppFrameHost(Zm5_App& app) : app_(app) { AddSubsystemControls(controls_); }

ZmAppContext& AppFrameHost::Context() { return app_; }

void AppFrameHost::PostTrayCommand(const std::u16string& command) { app_.TrayIcon().PostCommand(command, 0); }

UiConditionContext AppFrameHost::UiConditions() { return app_.UiConditions(); }

void AppFrameHost::OpenUrlInBrowser(const std::u16string& url) { app_.OpenUrlInBrowser(url, false); }

HICON AppFrameHost::ApplicationIcon(WPARAM size) const { return app_.ApplicationIcon(size); }
