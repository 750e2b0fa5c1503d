#include "CurlLibrary.h"

#include <dlfcn.h>

namespace suite::http {
namespace {

// libcurl's ABI has kept this soname since 2006; the package the build links against installs it.
constexpr const char* kCurlSoname = "libcurl.so.4";

template <class Function>
bool Resolve(void* library, const char* name, Function& entry) {
  entry = reinterpret_cast<Function>(dlsym(library, name));
  return entry != nullptr;
}

// The library stays loaded for the rest of the process: libcurl's global state may not be torn down while
// any thread might still use it, and curl_global_cleanup is not safe to race with anything.
const CurlLibrary* Load() {
  void* library = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  static CurlLibrary curl{};
  decltype(&curl_global_init) globalInit = nullptr;
  const bool resolved = Resolve(library, "curl_global_init", globalInit) &&
                        Resolve(library, "curl_easy_init", curl.easyInit) &&
                        Resolve(library, "curl_easy_cleanup", curl.easyCleanup) &&
                        Resolve(library, "curl_easy_setopt", curl.easySetopt) &&
                        Resolve(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                        Resolve(library, "curl_slist_append", curl.slistAppend) &&
                        Resolve(library, "curl_slist_free_all", curl.slistFreeAll) &&
                        Resolve(library, "curl_multi_init", curl.multiInit) &&
                        Resolve(library, "curl_multi_cleanup", curl.multiCleanup) &&
                        Resolve(library, "curl_multi_add_handle", curl.multiAddHandle) &&
                        Resolve(library, "curl_multi_remove_handle", curl.multiRemoveHandle) &&
                        Resolve(library, "curl_multi_perform", curl.multiPerform) &&
                        Resolve(library, "curl_multi_poll", curl.multiPoll) &&
                        Resolve(library, "curl_multi_info_read", curl.multiInfoRead) &&
                        Resolve(library, "curl_multi_wakeup", curl.multiWakeup);
  if (!resolved || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    dlclose(library);
    return nullptr;
  }
  return &curl;
}

}  // namespace

const CurlLibrary* LoadedCurl() {
  static const CurlLibrary* const loaded = Load();
  return loaded;
}

}  // namespace suite::http
