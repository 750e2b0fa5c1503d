#pragma once

// The program's binding of the remote-assistance library: loaded once from its full path, its entries looked
// up by name. The library is kept only when the eight entries the program cannot do without are there; else it
// is freed and every entry is null. It is never freed while the program runs.

#include <string>

#include "modules/UniqueModule.h"
#include "suite/zra/ZraExports.h"

class ZraLibrary {
 public:
  struct Entries {
    ZraInit init = nullptr;
    ZraRequestRemoteAssistance requestRemoteAssistance = nullptr;
    ZraProvideRemoteAssistance provideRemoteAssistance = nullptr;
    ZraAbortCurrentSession abortCurrentSession = nullptr;
    ZraShutdown shutdown = nullptr;
    ZraGetCmdCodes getCmdCodes = nullptr;
    ZraRegisterExternalSrv registerExternalSrv = nullptr;
    ZraStartZrcSession startZrcSession = nullptr;
    ZraStartZrcSession2 startZrcSession2 = nullptr;
    ZraTransformString transformString = nullptr;
    ZraUpdateWksItemsTableForCurrentSession updateWksItemsTable = nullptr;
    ZraSetZrcServer setZrcServer = nullptr;
  };

  explicit ZraLibrary(const std::u16string& path);

  bool IsLoaded() const { return module_.get() != nullptr; }
  const Entries& entries() const { return entries_; }

 private:
  modules::UniqueModule module_;
  Entries entries_;
};
