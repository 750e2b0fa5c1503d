/*
 * Finds the layer's error code by looking Chromium's error text up in a short table.
 */
#include "LoadErrors.h"

#include <utility>

namespace webview::chromium {

CefErrorCode ErrorCodeOf(const std::string& errorText) {
  static constexpr std::pair<const char*, CefErrorCode> kCodes[] = {
      {"net::ERR_ABORTED", ERR_ABORTED},
      {"net::ERR_FILE_NOT_FOUND", ERR_FILE_NOT_FOUND},
      {"net::ERR_CONNECTION_REFUSED", ERR_CONNECTION_REFUSED},
      {"net::ERR_NAME_NOT_RESOLVED", ERR_NAME_NOT_RESOLVED},
      {"net::ERR_INTERNET_DISCONNECTED", ERR_INTERNET_DISCONNECTED},
      {"net::ERR_CERT_COMMON_NAME_INVALID", ERR_CERT_COMMON_NAME_INVALID},
      {"net::ERR_CERT_DATE_INVALID", ERR_CERT_DATE_INVALID},
      {"net::ERR_CERT_AUTHORITY_INVALID", ERR_CERT_AUTHORITY_INVALID},
      {"net::ERR_UNKNOWN_URL_SCHEME", ERR_UNKNOWN_URL_SCHEME},
  };
  for (const auto& [name, code] : kCodes) {
    // The std::string comparison is by content, exact and with case. The "net::" prefix is part of
    // the match, so "ERR_ABORTED" alone, like an empty text, ends at ERR_FAILED.
    if (errorText == name) {
      return code;
    }
  }
  return ERR_FAILED;
}

}  // namespace webview::chromium
