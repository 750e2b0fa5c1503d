/*
 * Passes the firewall handlers' remote-session check and certificate question on to free
 * functions, with the stored tray window.
 */
#include "app/object/AppFirewallAlertHost.h"

#include "app/object/SslExceptionQuestion.h"
#include "settings/ConfirmInRemoteSession.h"

bool AppFirewallAlertHost::ConfirmInRemoteSession() { return ::ConfirmInRemoteSession(trayWindow_); }

void AppFirewallAlertHost::AskSslException(SslQuestion& question) { AskSslExceptionViaTray(trayWindow_, question); }
