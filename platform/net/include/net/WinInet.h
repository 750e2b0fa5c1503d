#pragma once

// The Internet library's address splitting, as far as the program takes URLs apart with it.

#include "crt/ErrorCodes.h"
#include "crt/WinTypes.h"

inline constexpr int INTERNET_SCHEME_UNKNOWN = -1;
inline constexpr int INTERNET_SCHEME_HTTP = 3;
inline constexpr int INTERNET_SCHEME_HTTPS = 4;
inline constexpr WORD INTERNET_DEFAULT_HTTP_PORT = 80;
inline constexpr WORD INTERNET_DEFAULT_HTTPS_PORT = 443;

// Each part: a caller's buffer of `...Length` units (the part is copied with its terminator and the length
// set to the part's), or a null pointer with a non-zero length (the pointer is set into the URL), or a zero
// length (the part is not wanted).
struct URL_COMPONENTSW {
  DWORD dwStructSize;
  LPWSTR lpszScheme;
  DWORD dwSchemeLength;
  int nScheme;
  LPWSTR lpszHostName;
  DWORD dwHostNameLength;
  WORD nPort;
  LPWSTR lpszUserName;
  DWORD dwUserNameLength;
  LPWSTR lpszPassword;
  DWORD dwPasswordLength;
  LPWSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPWSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
};

// `length` 0: the URL ends at its terminator. False with ERROR_INTERNET_UNRECOGNIZED_SCHEME for a URL
// without "scheme:", ERROR_INSUFFICIENT_BUFFER when a part does not fit its buffer (the length is then the
// size needed, with the terminator), ERROR_INVALID_PARAMETER without URL or record.
BOOL InternetCrackUrlW(LPCWSTR url, DWORD length, DWORD flags, URL_COMPONENTSW* components);
