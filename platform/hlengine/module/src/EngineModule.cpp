// The exports of the engine module. The setters carry the program's lookup names without their "@24"
// argument-size suffix: an ELF linker reads "@" in an exported name as a symbol version, so the suffix
// cannot be exported; a lookup by the full name falls back to the name without it.

#include "hlengine/ExtraCallbacks.h"

namespace {

using hlengine::ExtraCallbackSet;

ExtraCallbackSet& Callbacks() {
  static ExtraCallbackSet callbacks;
  return callbacks;
}

}  // namespace

#define ZM_EXPORT __attribute__((visibility("default")))

extern "C" ZM_EXPORT ExtraCallbackSet* zmhtmlayout_extra_callbacks() { return &Callbacks(); }

ZM_EXPORT const char* ModuleClassName() __asm__("HTMLayoutClassNameA");
const char* ModuleClassName() { return "HTMLayout"; }

ZM_EXPORT void SetBeforeMenuClose(hlengine::BeforeMenuClose) __asm__("_HTMLayoutSetBeforeMenuCloseCallback");
void SetBeforeMenuClose(hlengine::BeforeMenuClose callback) { Callbacks().beforeMenuClose = std::move(callback); }

#ifndef ZM_MODULE_WITHOUT_COOKIE_STORE_SETTER
ZM_EXPORT void SetCookieStore(hlengine::CookieStore) __asm__("_HTMLayoutSetCookieStoreCallback");
void SetCookieStore(hlengine::CookieStore callback) { Callbacks().cookieStore = std::move(callback); }
#endif

ZM_EXPORT void SetBuildCookie(hlengine::BuildCookie) __asm__("_HTMLayoutSetBuildCookieCallback");
void SetBuildCookie(hlengine::BuildCookie callback) { Callbacks().buildCookie = std::move(callback); }

ZM_EXPORT void SetRemoteContentLog(hlengine::RemoteContentLog) __asm__("_HTMLayoutSetRemoteContentLogCallback");
void SetRemoteContentLog(hlengine::RemoteContentLog callback) { Callbacks().remoteContentLog = std::move(callback); }
