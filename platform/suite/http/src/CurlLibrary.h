#pragma once

#include <curl/curl.h>

namespace suite::http {

// The libcurl entry points the downloads call. libcurl is loaded on the first download, not at the start:
// it brings some thirty libraries (TLS, Kerberos, LDAP, IDN, ...) whose loading and set-up would cost every
// process that links the downloads, render-page and the program before its first download among them, more
// than the rest of their start together.
struct CurlLibrary {
  decltype(&curl_easy_init) easyInit;
  decltype(&curl_easy_cleanup) easyCleanup;
  decltype(&curl_easy_setopt) easySetopt;
  decltype(&curl_easy_getinfo) easyGetinfo;
  decltype(&curl_slist_append) slistAppend;
  decltype(&curl_slist_free_all) slistFreeAll;
  decltype(&curl_multi_init) multiInit;
  decltype(&curl_multi_cleanup) multiCleanup;
  decltype(&curl_multi_add_handle) multiAddHandle;
  decltype(&curl_multi_remove_handle) multiRemoveHandle;
  decltype(&curl_multi_perform) multiPerform;
  decltype(&curl_multi_poll) multiPoll;
  decltype(&curl_multi_info_read) multiInfoRead;
  decltype(&curl_multi_wakeup) multiWakeup;
};

// libcurl loaded and globally initialised, once for the process; nullptr when it cannot be loaded.
const CurlLibrary* LoadedCurl();

}  // namespace suite::http
