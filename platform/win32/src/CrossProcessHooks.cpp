/*
 * Holds the installed providers for named objects and remote windows; named objects fall back to a
 * local provider, remote windows to null. The pointers are not owned, so a provider must outlive
 * its use.
 */
#include "win32/CrossProcessHooks.h"

#include <atomic>

#include "LocalNamedObjects.h"
#include "SharedState.h"
#include "crt/ModuleObject.h"

namespace win32 {

namespace {

std::atomic<NamedObjectProvider*> g_namedObjects{nullptr};
std::atomic<RemoteWindowProvider*> g_remoteWindows{nullptr};

}  // namespace

void SetNamedObjectProvider(NamedObjectProvider* provider) { g_namedObjects.store(provider); }

void SetRemoteWindowProvider(RemoteWindowProvider* provider) { g_remoteWindows.store(provider); }

namespace detail {

NamedObjectProvider& CurrentNamedObjectProvider() {
  // Made once, on the first call, even when another provider is installed.
  static auto* local = crt::NewModuleObject<LocalNamedObjects>();
  NamedObjectProvider* installed = g_namedObjects.load();
  return installed ? *installed : *local;
}

RemoteWindowProvider* CurrentRemoteWindowProvider() { return g_remoteWindows.load(); }

}  // namespace detail

}  // namespace win32
