#include "CurlLibrary.h"

#include <utility>

#include <dlfcn.h>

#include "crt/LibraryEntries.h"

namespace suite::http {
namespace {

// libcurl's ABI has kept this soname since 2006; the package the build links against installs it.
constexpr const char* kCurlSoname = "libcurl.so.4";

// The library stays loaded for the rest of the process: libcurl's global state may not be torn down while
// any thread might still use it, and curl_global_cleanup is not safe to race with anything.
const CurlLibrary* Load() {
  void* library = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  static CurlLibrary curl{};
  decltype(&curl_global_init) globalInit = nullptr;
  const bool resolved = crt::ResolveEach(
      library, std::pair("curl_global_init", &globalInit), std::pair("curl_easy_init", &curl.easyInit),
      std::pair("curl_easy_cleanup", &curl.easyCleanup), std::pair("curl_easy_setopt", &curl.easySetopt),
      std::pair("curl_easy_getinfo", &curl.easyGetinfo), std::pair("curl_slist_append", &curl.slistAppend),
      std::pair("curl_slist_free_all", &curl.slistFreeAll), std::pair("curl_multi_init", &curl.multiInit),
      std::pair("curl_multi_cleanup", &curl.multiCleanup), std::pair("curl_multi_add_handle", &curl.multiAddHandle),
      std::pair("curl_multi_remove_handle", &curl.multiRemoveHandle),
      std::pair("curl_multi_perform", &curl.multiPerform), std::pair("curl_multi_poll", &curl.multiPoll),
      std::pair("curl_multi_info_read", &curl.multiInfoRead), std::pair("curl_multi_wakeup", &curl.multiWakeup));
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
