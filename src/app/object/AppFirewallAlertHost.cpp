#include "app/object/AppFirewallAlertHost.h"

#include "app/object/SslExceptionQuestion.h"
#include "htmlui/ZmAppContext.h"
#include "settings/ConfirmInRemoteSession.h"

IZemroFirewall* AppFirewallAlertHost::Firewall() { return context_.Firewall(); }

void AppFirewallAlertHost::Broadcast(AppEvent event) { context_.BroadcastNotification(event, 0); }

bool AppFirewallAlertHost::ConfirmInRemoteSession() { return ::ConfirmInRemoteSession(trayWindow_); }

void AppFirewallAlertHost::AskSslException(SslQuestion& question) { AskSslExceptionViaTray(trayWindow_, question); }
