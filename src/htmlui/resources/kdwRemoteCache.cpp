/*
 * Binds a DLL from the program's folder at run time and fills four function pointers by export
 * name. On a fresh object, Load ends with the module and all four pointers set or with none of
 * them, since a failed lookup goes through Unload. The destructor also goes through Unload, which
 * does no harm when nothing was loaded.
 */
#include "htmlui/resources/kdwRemoteCache.h"

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "modules/Modules.h"
#include "utilities/ModuleFolder.h"

namespace kdw {
namespace {

template <typename Function>
bool LookUp(HMODULE module, const char* name, Function& out) {
  out = reinterpret_cast<Function>(GetProcAddress(module, name));
  return out != nullptr;
}

}  // namespace

kdwRemoteCache::~kdwRemoteCache() { Unload(); }

DWORD kdwRemoteCache::Load() {
  const std::u16string path = GetModuleFolderPath(u"kdwRemoteCache.dll");
  // The flag makes the DLL's own dependencies resolve from its folder first, not from the
  // executable's.
  module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module_ == nullptr) {
    return GetLastError();
  }
  if (!LookUp(module_, "kdwRemCacheInitialize", initialize) ||
      !LookUp(module_, "kdwRemCacheUninitialize", uninitialize) ||
      !LookUp(module_, "kdwRemCacheReadToBuffer", readToBuffer) ||
      !LookUp(module_, "kdwRemCacheWriteFromBuffer", writeFromBuffer)) {
    // Read before Unload, because FreeLibrary can overwrite the thread's last error.
    const DWORD error = GetLastError();
    Unload();
    return error;
  }
  return ERROR_SUCCESS;
}

void kdwRemoteCache::Unload() {
  if (module_ != nullptr) {
    FreeLibrary(module_);
    module_ = nullptr;
  }
  // Pointers into a freed module would dangle, so they go together with the handle.
  ClearEntryPoints();
}

void kdwRemoteCache::ClearEntryPoints() {
  initialize = nullptr;
  uninitialize = nullptr;
  readToBuffer = nullptr;
  writeFromBuffer = nullptr;
}

}  // namespace kdw
