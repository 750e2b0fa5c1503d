#pragma once

// The engine data library loaded at run time, with its four exports looked up. The library stays loaded
// while the object lives. A user that asked for the core ends its use with kdwFreeZemro before the
// library is unloaded, also when kdwGetZemro failed; the destructor does that.

#include <string>

#include "crt/WinTypes.h"
#include "engine/DataLibraryExports.h"

namespace engine {

class DataLibrary {
 public:
  DataLibrary() = default;
  ~DataLibrary();
  DataLibrary(const DataLibrary&) = delete;
  DataLibrary& operator=(const DataLibrary&) = delete;

  // 0; the loader's error when the file cannot be loaded; ERROR_PROC_NOT_FOUND when the library has no
  // kdwGetZemro, without which the program cannot use the engine at all (the library is then unloaded).
  DWORD Load(const std::u16string& path);
  bool IsLoaded() const { return module_ != nullptr; }

  // The export's status; ERROR_INVALID_FUNCTION before a successful Load, ERROR_PROC_NOT_FOUND when the
  // library lacks the export. The out pointer is null unless the status is 0.
  DWORD GetZemro(IZemroCore** core);
  DWORD GetLog(IZemroLog** log);
  DWORD GetFirewall(IZemroFirewall** firewall);

  // Ends the core's use when it was asked for, then unloads the library.
  void Unload();

 private:
  HMODULE module_ = nullptr;
  KdwGetZemroFunction getZemro_ = nullptr;
  KdwGetLogFunction getLog_ = nullptr;
  KdwGetFirewallFunction getFirewall_ = nullptr;
  KdwFreeZemroFunction freeZemro_ = nullptr;
  bool coreRequested_ = false;
};

}  // namespace engine
