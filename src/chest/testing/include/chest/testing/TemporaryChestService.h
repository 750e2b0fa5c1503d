#pragma once

// The chest service over "C:\Chest" of the test's machine prefix (its shared objects running), holding entries
// of the given numbers, for tests of the chest's users. The suite's data folder is "C:\Data" unless the test
// chose one, and its temporary folder is made.

#include <initializer_list>
#include <string>

#include "chest/service/ChestCallerContext.h"
#include "chest/service/ChestRpcServer.h"
#include "chest/service/ChestTransferHandlers.h"
#include "chest/store/ChestDataFile.h"
#include "chest/store/ChestSteps.h"
#include "registry/Registry.h"
#include "suite/base/Base.h"
#include "suite/common/SuiteFolders.h"

namespace chest_testing {

class TemporaryChestService {
 public:
  explicit TemporaryChestService(std::initializer_list<DWORD> numbers) {
    for (const DWORD number : numbers) {
      Add(number);
    }
  }

  void Add(DWORD number) {
    ChestCallerContext local;
    local.local = 1;
    chestSetNewId(number);
    DWORD added = 0;
    s_AddFile(&local, &added, kChestDataFileHeader.data(), static_cast<DWORD>(kChestDataFileHeader.size()), nullptr, 0);
  }

  size_t OpenContexts() const { return server_.OpenContextCount(); }

 private:
  static LPCWSTR PreparedFolder() {
    if (*fsGetZemroTempPath() == u'\0') {
      HKEY key = nullptr;
      const std::u16string folder = u"C:\\Data";
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &key, nullptr) == ERROR_SUCCESS) {
        static_cast<void>(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                         static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))));
        RegCloseKey(key);
      }
    }
    basValidatePath(fsGetZemroTempPath(), 1);
    return u"C:\\Chest";
  }

  ChestRpcServer server_{PreparedFolder()};
};

}  // namespace chest_testing
