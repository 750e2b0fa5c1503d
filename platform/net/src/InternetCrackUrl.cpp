/*
 * Splits a URL into scheme, credentials, host, port, path and extra part. InternetCrackUrlW has
 * SplitUrl cut the text into views, turns scheme and port into numbers, then hands each wanted
 * text part to FillPart, which copies it or points into the URL. Nothing is allocated for the
 * parts, so pointers given back are valid only as long as the caller's URL.
 */
#include <algorithm>
#include <string_view>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "net/WinInet.h"

namespace {

// Views into the caller's URL. A part that SplitUrl never sets keeps a null data pointer, which
// FillPart has to allow for.
struct UrlParts {
  std::u16string_view scheme;
  std::u16string_view user;
  std::u16string_view password;
  std::u16string_view host;
  std::u16string_view port;
  std::u16string_view path;
  std::u16string_view extra;
};

bool IsSchemeCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
         c == u'.';
}

void SplitAuthority(std::u16string_view authority, UrlParts& parts) {
  // The last at sign ends the credentials, so one inside the password stays there: user:p@ss@host
  // gives the password p@ss.
  const size_t at = authority.rfind(u'@');
  if (at != std::u16string_view::npos) {
    const std::u16string_view credentials = authority.substr(0, at);
    // The first colon separates user and password, so later colons belong to the password. Without
    // a colon, substr with npos takes everything as the user.
    const size_t colon = credentials.find(u':');
    parts.user = credentials.substr(0, colon);
    if (colon != std::u16string_view::npos) {
      parts.password = credentials.substr(colon + 1);
    }
    authority.remove_prefix(at + 1);
  }
  const size_t colon = authority.rfind(u':');
  parts.host = authority.substr(0, colon);
  if (colon != std::u16string_view::npos) {
    parts.port = authority.substr(colon + 1);
  }
}

// False when the text has no scheme.
bool SplitUrl(std::u16string_view url, UrlParts& parts) {
  const size_t colon = url.find(u':');
  // The missing colon must be ruled out before the position is used to form the end iterator.
  if (colon == 0 || colon == std::u16string_view::npos ||
      !std::all_of(url.begin(), url.begin() + static_cast<ptrdiff_t>(colon), &IsSchemeCharacter)) {
    return false;
  }
  parts.scheme = url.substr(0, colon);
  std::u16string_view rest = url.substr(colon + 1);
  // Without the two slashes there is no authority: mailto:someone leaves host and port empty and
  // puts someone in the path.
  if (rest.starts_with(u"//")) {
    rest.remove_prefix(2);
    // With no delimiter the search gives npos, and min turns that into the whole remaining text.
    const size_t end = std::min(rest.find_first_of(u"/?#"), rest.size());
    SplitAuthority(rest.substr(0, end), parts);
    rest.remove_prefix(end);
  }
  const size_t extra = std::min(rest.find_first_of(u"?#"), rest.size());
  parts.path = rest.substr(0, extra);
  // The extra part keeps its leading question mark or hash and runs to the end, so ?x=1#f stays in
  // one piece.
  parts.extra = rest.substr(extra);
  return true;
}

int SchemeNumber(std::u16string_view scheme) {
  const std::u16string lower = crt::AsciiToLower(scheme);
  if (lower == u"http") {
    return INTERNET_SCHEME_HTTP;
  }
  if (lower == u"https") {
    return INTERNET_SCHEME_HTTPS;
  }
  return INTERNET_SCHEME_UNKNOWN;
}

WORD PortNumber(std::u16string_view port, int scheme) {
  // An absent port, one with a non-digit or one longer than five digits falls back to the scheme's
  // default, or to 0 for other schemes.
  if (port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    return scheme == INTERNET_SCHEME_HTTPS  ? INTERNET_DEFAULT_HTTPS_PORT
           : scheme == INTERNET_SCHEME_HTTP ? INTERNET_DEFAULT_HTTP_PORT
                                            : 0;
  }
  uint32_t value = 0;
  for (const char16_t digit : port) {
    value = value * 10 + static_cast<uint32_t>(digit - u'0');
  }
  return static_cast<WORD>(value);
}

// False when the caller's buffer is too small; the length then says what it needs.
bool FillPart(std::u16string_view part, std::u16string_view url, LPWSTR& buffer, DWORD& length) {
  if (length == 0) {
    return true;
  }
  if (buffer == nullptr) {
    // An absent part has no position of its own, so it points to the start of the URL with length
    // 0. The result is not terminated at the part's end; the caller must use the length.
    buffer = const_cast<LPWSTR>(url.data()) + (part.data() != nullptr ? part.data() - url.data() : 0);
    length = static_cast<DWORD>(part.size());
    return true;
  }
  // The terminator needs room as well: abcd does not fit a buffer of 4, and the length becomes 5.
  // The buffer itself is left untouched.
  if (part.size() + 1 > length) {
    length = static_cast<DWORD>(part.size() + 1);
    return false;
  }
  std::copy(part.begin(), part.end(), buffer);
  buffer[part.size()] = u'\0';
  length = static_cast<DWORD>(part.size());
  return true;
}

}  // namespace

BOOL InternetCrackUrlW(LPCWSTR url, DWORD length, DWORD, URL_COMPONENTSW* components) {
  if (url == nullptr || components == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // With a given length the URL need not be terminated, and anything after that length is ignored.
  const std::u16string_view text(url, length != 0 ? length : crt::WideLength(url));
  UrlParts parts;
  if (!SplitUrl(text, parts)) {
    SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return FALSE;
  }
  // Scheme and port are set before the buffers are tried, so they are filled in even when the call
  // then fails for lack of room.
  components->nScheme = SchemeNumber(parts.scheme);
  components->nPort = PortNumber(parts.port, components->nScheme);
  // Every part is filled, so each one a buffer is too small for reports its size.
  bool fitted = FillPart(parts.scheme, text, components->lpszScheme, components->dwSchemeLength);
  fitted &= FillPart(parts.host, text, components->lpszHostName, components->dwHostNameLength);
  fitted &= FillPart(parts.user, text, components->lpszUserName, components->dwUserNameLength);
  fitted &= FillPart(parts.password, text, components->lpszPassword, components->dwPasswordLength);
  fitted &= FillPart(parts.path, text, components->lpszUrlPath, components->dwUrlPathLength);
  fitted &= FillPart(parts.extra, text, components->lpszExtraInfo, components->dwExtraInfoLength);
  if (!fitted) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}
