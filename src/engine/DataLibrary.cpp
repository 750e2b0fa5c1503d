/*
 * Loads the engine library, looks up its exports and passes interface requests through one shared
 * helper that checks arguments and load state. Load must succeed before an interface can be
 * obtained, and Unload returns the object to its empty state so that Load can be called again.
 */
#include "engine/DataLibrary.h"

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "modules/Modules.h"

namespace engine {
namespace {

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(module, name));
}

template <typename Interface, typename Function>
DWORD Acquire(Function function, bool loaded, Interface** out) {
  if (out == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  *out = nullptr;
  if (!loaded) {
    return ERROR_INVALID_FUNCTION;
  }
  if (function == nullptr) {
    return ERROR_PROC_NOT_FOUND;
  }
  Interface* acquired = nullptr;
  const DWORD status = function(0, &acquired);
  // A pointer the export stored despite failing is dropped here, so the caller sees null.
  if (status == 0) {
    *out = acquired;
  }
  return status;
}

}  // namespace

DataLibrary::~DataLibrary() { Unload(); }

DWORD DataLibrary::Load(const std::u16string& path) {
  Unload();
  module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module_ == nullptr) {
    // Read straight after the failed load, before another call can change it. The fallback keeps a
    // failure from being returned as 0.
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_MOD_NOT_FOUND;
  }
  getZemro_ = Lookup<KdwGetZemroFunction>(module_, kGetZemroExport);
  getLog_ = Lookup<KdwGetLogFunction>(module_, kGetLogExport);
  getFirewall_ = Lookup<KdwGetFirewallFunction>(module_, kGetFirewallExport);
  freeZemro_ = Lookup<KdwFreeZemroFunction>(module_, kFreeZemroExport);
  if (getZemro_ == nullptr) {
    Unload();
    return ERROR_PROC_NOT_FOUND;
  }
  return 0;
}

DWORD DataLibrary::GetZemro(IZemroCore** core) {
  // Recorded before the export runs, so a failed request still leads to kdwFreeZemro. A null core
  // never reaches the export and does not count.
  if (IsLoaded() && getZemro_ != nullptr && core != nullptr) {
    coreRequested_ = true;
  }
  return Acquire(getZemro_, IsLoaded(), core);
}

DWORD DataLibrary::GetLog(IZemroLog** log) { return Acquire(getLog_, IsLoaded(), log); }

DWORD DataLibrary::GetFirewall(IZemroFirewall** firewall) { return Acquire(getFirewall_, IsLoaded(), firewall); }

void DataLibrary::Unload() {
  if (module_ == nullptr) {
    return;
  }
  if (coreRequested_ && freeZemro_ != nullptr) {
    freeZemro_(0);
  }
  // kdwFreeZemro lives in this module, so it has to run before the module is released.
  FreeLibrary(module_);
  module_ = nullptr;
  getZemro_ = nullptr;
  getLog_ = nullptr;
  getFirewall_ = nullptr;
  freeZemro_ = nullptr;
  coreRequested_ = false;
}

}  // namespace engine
