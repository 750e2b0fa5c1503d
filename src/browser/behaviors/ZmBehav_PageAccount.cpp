#include "browser/behaviors/ZmBehav_PageAccount.h"

#include "htmlui/ZmAppContext.h"

ZmBehav_PageAccount::ZmBehav_PageAccount() : ZmBehav("ZmBehav_PageAccount", 0) {}

void ZmBehav_PageAccount::attached(HELEMENT) {
  if (ZmAppContext* application = GetZmAppContext()) {
    application->ImportLoginCookiesFromFiles();
  }
}
