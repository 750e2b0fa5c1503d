#include "app/object/AppAccountPageHost.h"

#include "app/base/texts/MyDevicesUrl.h"
#include "app/object/Zm5_App.h"

void AppAccountPageHost::ImportLoginCookiesFromFiles() { app_.ImportLoginCookiesFromFiles(); }

std::u16string AppAccountPageHost::MyDevicesUrl() { return BuildMyDevicesUrl(app_.Core(), false); }
