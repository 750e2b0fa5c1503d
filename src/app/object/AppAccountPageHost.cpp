#include "app/object/AppAccountPageHost.h"

#include "app/object/Zm5_App.h"

void AppAccountPageHost::ImportLoginCookiesFromFiles() { app_.ImportLoginCookiesFromFiles(); }
