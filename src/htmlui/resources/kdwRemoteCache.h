#pragma once

// The suite's remote-content cache library, loaded from the program's folder on first use and seen only
// through its four entry points.

#include "crt/WinTypes.h"
#include "suite/RemoteCacheExports.h"

namespace kdw {

class kdwRemoteCache {
 public:
  kdwRemoteCache() = default;
  ~kdwRemoteCache();
  kdwRemoteCache(const kdwRemoteCache&) = delete;
  kdwRemoteCache& operator=(const kdwRemoteCache&) = delete;

  // 0, or the loader's error; a missing entry point frees the library again.
  DWORD Load();
  void Unload();
  bool IsLoaded() const { return module_ != nullptr; }

  KdwRemCacheInitialize initialize = nullptr;
  KdwRemCacheUninitialize uninitialize = nullptr;
  KdwRemCacheReadToBuffer readToBuffer = nullptr;
  KdwRemCacheWriteFromBuffer writeFromBuffer = nullptr;

 private:
  void ClearEntryPoints();

  HMODULE module_ = nullptr;
};

}  // namespace kdw
