#include "browser/behaviors/ZmBehav_PageAccount.h"

#include "browser/behaviors/AccountPageHost.h"

ZmBehav_PageAccount::ZmBehav_PageAccount(AccountPageHost& host) : ZmBehav("ZmBehav_PageAccount", 0), host_(host) {}

void ZmBehav_PageAccount::attached(HELEMENT) { host_.ImportLoginCookiesFromFiles(); }
