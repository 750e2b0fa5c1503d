/*
 * Answers the account page by delegation: the devices address is built anew from the engine's core
 * at each call, and the cookie import reads the application-data folder the UI object names.
 */
#include "app/object/AppAccountPageHost.h"

#include "app/base/texts/MyDevicesUrl.h"
#include "app/object/LoginCookieEvents.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UIApp.h"

void AppAccountPageHost::ImportLoginCookiesFromFiles() { loginCookies_.ImportFromFiles(ui_.GetAppDataFolder()); }

std::u16string AppAccountPageHost::MyDevicesUrl() { return BuildMyDevicesUrl(context_.Core(), false); }
