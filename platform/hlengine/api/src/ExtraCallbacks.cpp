#include "hlengine/ExtraCallbacks.h"

#include <mutex>

#include <dlfcn.h>

#include <link.h>

namespace hlengine {
namespace {

ExtraCallbackSet& OwnSet() {
  static ExtraCallbackSet set;
  return set;
}

int FindExporter(dl_phdr_info* info, size_t /*size*/, void* found) {
  if (!info->dlpi_name || !*info->dlpi_name) {
    return 0;
  }
  void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) {
    return 0;
  }
  void* symbol = dlsym(handle, kExtraCallbacksSymbol);
  dlclose(handle);
  if (!symbol) {
    return 0;
  }
  *static_cast<ExtraCallbackSet**>(found) = reinterpret_cast<ExtraCallbacksFunction>(symbol)();
  return 1;
}

// The loader counts every object it loads and unloads; while both counts stay, so do the loaded modules.
struct LoadCounts {
  unsigned long long loads = 0;
  unsigned long long unloads = 0;

  bool operator==(const LoadCounts&) const = default;
};

LoadCounts CurrentLoadCounts() {
  LoadCounts counts;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        *static_cast<LoadCounts*>(out) = {info->dlpi_adds, info->dlpi_subs};
        return 1;
      },
      &counts);
  return counts;
}

struct ModuleLookup {
  std::mutex lock;
  LoadCounts counts;
  ExtraCallbackSet* found = nullptr;
};

// The set of the engine module loaded into the process. The module may be loaded and unloaded at any time,
// so the modules are searched again whenever the loader's counts moved; opening each of them on every call
// would be slow.
ExtraCallbackSet* ModuleSet() {
  static ModuleLookup lookup;
  std::lock_guard guard(lookup.lock);
  const LoadCounts counts = CurrentLoadCounts();
  if (counts != lookup.counts) {
    lookup.found = nullptr;
    dl_iterate_phdr(&FindExporter, &lookup.found);
    lookup.counts = counts;
  }
  return lookup.found;
}

template <typename Callback>
const Callback& Pick(Callback ExtraCallbackSet::*member) {
  static const Callback none;
  if (const Callback& own = OwnSet().*member) {
    return own;
  }
  ExtraCallbackSet* module = ModuleSet();
  return module ? module->*member : none;
}

}  // namespace

void SetBeforeMenuCloseCallback(BeforeMenuClose callback) { OwnSet().beforeMenuClose = std::move(callback); }
void SetCookieStoreCallback(CookieStore callback) { OwnSet().cookieStore = std::move(callback); }
void SetBuildCookieCallback(BuildCookie callback) { OwnSet().buildCookie = std::move(callback); }
void SetRemoteContentLogCallback(RemoteContentLog callback) { OwnSet().remoteContentLog = std::move(callback); }

const BeforeMenuClose& BeforeMenuCloseCallback() { return Pick(&ExtraCallbackSet::beforeMenuClose); }
const CookieStore& CookieStoreCallback() { return Pick(&ExtraCallbackSet::cookieStore); }
const BuildCookie& BuildCookieCallback() { return Pick(&ExtraCallbackSet::buildCookie); }
const RemoteContentLog& RemoteContentLogCallback() { return Pick(&ExtraCallbackSet::remoteContentLog); }

}  // namespace hlengine
