#pragma once

// The WinHTTP calls the program makes, synchronous: the request is carried out by WinHttpSendRequest, and
// WinHttpReceiveResponse tells whether an answer arrived. A plain http request is sent over a socket of its
// own, which reads no more than the answer's head; one through a proxy the environment names, one answered
// with a redirect, and a secure one are carried by the suite's download client. Only GET is offered. A wrong
// or closed handle fails with ERROR_INVALID_HANDLE. Closing a request's handle from another thread while it
// is being sent ends the transfer at once: the send fails with ERROR_WINHTTP_OPERATION_CANCELLED. An answer
// that is not HTTP fails it with ERROR_WINHTTP_INVALID_SERVER_RESPONSE.

#include "crt/WinTypes.h"

using HINTERNET = void*;
using INTERNET_PORT = WORD;

inline constexpr DWORD WINHTTP_ACCESS_TYPE_DEFAULT_PROXY = 0;
inline constexpr DWORD WINHTTP_ACCESS_TYPE_NO_PROXY = 1;
inline constexpr LPCWSTR WINHTTP_NO_PROXY_NAME = nullptr;
inline constexpr LPCWSTR WINHTTP_NO_PROXY_BYPASS = nullptr;
inline constexpr LPCWSTR WINHTTP_NO_REFERER = nullptr;
inline constexpr LPCWSTR* WINHTTP_DEFAULT_ACCEPT_TYPES = nullptr;
inline constexpr LPCWSTR WINHTTP_NO_ADDITIONAL_HEADERS = nullptr;
inline constexpr LPVOID WINHTTP_NO_REQUEST_DATA = nullptr;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_PORT = 0;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;
inline constexpr DWORD WINHTTP_FLAG_SECURE = 0x00800000;
inline constexpr DWORD WINHTTP_FLAG_ASYNC = 0x10000000;
inline constexpr DWORD ERROR_WINHTTP_OPERATION_CANCELLED = 12017;
inline constexpr DWORD ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152;

// WINHTTP_FLAG_ASYNC is refused (ERROR_NOT_SUPPORTED): everything here is synchronous.
HINTERNET WinHttpOpen(LPCWSTR userAgent, DWORD accessType, LPCWSTR proxyName, LPCWSTR proxyBypass, DWORD flags);
// Milliseconds; 0 or a negative value waits for ever. Name resolution and sending have no limit of their own
// here; a request as a whole ends after suite::http::kDefaultDeadline.
BOOL WinHttpSetTimeouts(HINTERNET session, int resolveTimeout, int connectTimeout, int sendTimeout, int receiveTimeout);
HINTERNET WinHttpConnect(HINTERNET session, LPCWSTR serverName, INTERNET_PORT port, DWORD reserved);
HINTERNET WinHttpOpenRequest(HINTERNET connection, LPCWSTR verb, LPCWSTR objectName, LPCWSTR version, LPCWSTR referrer,
                             LPCWSTR* acceptTypes, DWORD flags);
// `headersLength` in characters, or (DWORD)-1 for a terminated text; "\r\n"-separated lines.
BOOL WinHttpSendRequest(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength,
                        DWORD totalLength, DWORD_PTR context);
BOOL WinHttpReceiveResponse(HINTERNET request, LPVOID reserved);
BOOL WinHttpCloseHandle(HINTERNET handle);
