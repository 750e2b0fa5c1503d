/*
 * Moves login cookies from a protected file into the browser's global cookie store. ReadCookieJson
 * drives it: the file is read whole and unprotected, its UTF-16 text becomes UTF-8,
 * ParseLoginCookies turns that into a list, and each entry is set with its address. The small
 * readers return nothing for a value of the wrong type, which drops that one cookie. A failure
 * before parsing ends the run with the store untouched.
 */
#include "app/object/ReadCookieJson.h"

#include <cstring>
#include <limits>
#include <optional>

#include <json/json.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "outsidejson/OutsideJson.h"
#include "suite/common/DepFiles.h"
#include "suite/crypto/DataProtection.h"
#include "win32/LocalMemory.h"

namespace {

constexpr DWORD kReadExisting = DEP_FS_READ | DEP_FS_EXISTING;
// A login-cookie file holds a few cookies; anything far larger is not one.
constexpr ULONGLONG kLargestFile = 16 * 1024 * 1024;

// Lenient as the suite's writer expects: a nonzero number or a non-empty text, array or object is true.
bool ReadFlag(const Json::Value& value) {
  // A flag has no failing case, so an odd type here does not cost the cookie, unlike the texts and
  // times. The text "false" reads as true because it is not empty, and a missing member arrives as
  // null and reads as false.
  switch (value.type()) {
    case Json::booleanValue:
      return value.asBool();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      return value.asDouble() != 0;
    case Json::stringValue:
      return !value.asString().empty();
    case Json::arrayValue:
    case Json::objectValue:
      return value.size() != 0;
    case Json::nullValue:
      break;
  }
  return false;
}

// Seconds since 1970: a number within the 64-bit range or a boolean; nothing for any other value.
std::optional<int64_t> ReadSeconds(const Json::Value& value) {
  // A missing member also arrives as null, so an absent time is 0 and the cookie is kept.
  if (value.isNull()) {
    return 0;
  }
  if (value.isBool()) {
    return value.asBool() ? 1 : 0;
  }
  if (value.isInt64()) {
    return value.asInt64();
  }
  // The bounds differ on purpose. The largest int64_t rounds up to 2^63 as a double, one past the
  // range, so it must be excluded, while the smallest is exactly -2^63 and fits. NaN fails both
  // comparisons. A fraction is cut toward zero: 1.9 gives 1.
  if (value.isDouble() && value.asDouble() >= static_cast<double>(std::numeric_limits<int64_t>::min()) &&
      value.asDouble() < static_cast<double>(std::numeric_limits<int64_t>::max())) {
    return static_cast<int64_t>(value.asDouble());
  }
  return std::nullopt;
}

// A text, or a boolean as "true"/"false"; nothing for any other value.
std::optional<std::string> ReadText(const Json::Value& value) {
  if (value.isNull()) {
    return std::string();
  }
  if (value.isString()) {
    return value.asString();
  }
  if (value.isBool()) {
    return std::string(value.asBool() ? "true" : "false");
  }
  return std::nullopt;
}

cef_time_t CefTimeOf(int64_t seconds) {
  cef_time_t time;
  cef_time_from_timet(static_cast<time_t>(seconds), &time);
  return time;
}

std::optional<LoginCookie> ReadCookie(const Json::Value& object) {
  if (!object.isObject()) {
    return std::nullopt;
  }
  // All members are read before any is judged, and one value of the wrong type rejects the object.
  // A missing member passes as empty text or 0.
  const std::optional<std::string> host = ReadText(object["host"]);
  const std::optional<std::string> path = ReadText(object["path"]);
  const std::optional<std::string> name = ReadText(object["name"]);
  const std::optional<std::string> value = ReadText(object["value"]);
  const std::optional<int64_t> expiration = ReadSeconds(object["expiration"]);
  const std::optional<int64_t> lastAccess = ReadSeconds(object["lastaccess"]);
  const std::optional<int64_t> creation = ReadSeconds(object["creation"]);
  if (!host || !path || !name || !value || !expiration || !lastAccess || !creation) {
    return std::nullopt;
  }
  LoginCookie login;
  CefCookie& cookie = login.cookie;
  cookie.name = CefString(*name);
  cookie.value = CefString(*value);
  cookie.domain = CefString(*host);
  cookie.path = CefString(*path);
  cookie.secure = ReadFlag(object["secure"]);
  cookie.httponly = ReadFlag(object["httponly"]);
  cookie.has_expires = ReadFlag(object["hasexpires"]);
  cookie.expires = CefTimeOf(*expiration);
  cookie.last_access = CefTimeOf(*lastAccess);
  cookie.creation = CefTimeOf(*creation);
  // A leading dot marks a domain cookie but cannot begin a host in an address, so one dot is
  // dropped here while cookie.domain keeps it. Host ".a.test" with path "/in" and a true "secure"
  // gives https, host a.test, path /in.
  const std::string_view bareHost = std::string_view(*host).substr(!host->empty() && host->front() == '.' ? 1 : 0);
  login.url = crt::Utf8ToUtf16(std::string(cookie.secure ? "https://" : "http://") + std::string(bareHost) + *path);
  return login;
}

// The unprotected bytes of the file; nothing when it cannot be read whole or does not open for this user.
std::optional<std::u16string> ReadProtectedText(LPCWSTR path) {
  ULONGLONG size = 0;
  HANDLE file = nullptr;
  // The size is tested before the file is opened, so no early return holds a handle. The upper
  // limit also keeps the later casts to DWORD free of loss.
  if (dep_fsGetFileSize(path, &size) != ERROR_SUCCESS || size == 0 || size > kLargestFile ||
      dep_fsOpenFile(path, kReadExisting, &file, 0) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<BYTE> blob(static_cast<size_t>(size));
  DWORD read = 0;
  const DWORD status = dep_fsReadFile(file, blob.data(), static_cast<DWORD>(blob.size()), &read);
  // Closed before the result is judged, so both outcomes release the handle.
  dep_fsCloseFile(file);
  if (status != ERROR_SUCCESS || read < blob.size()) {
    return std::nullopt;
  }
  DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()};
  DATA_BLOB out{0, nullptr};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out) || out.pbData == nullptr) {
    return std::nullopt;
  }
  // The division drops an odd last byte, and the copy takes its length from the text: 7 bytes give
  // 3 characters and 6 bytes copied.
  std::u16string text(out.cbData / sizeof(char16_t), u'\0');
  std::memcpy(text.data(), out.pbData, text.size() * sizeof(char16_t));
  // CryptUnprotectData allocates the output and leaves it to the caller, so it is freed here,
  // after the copy.
  LocalFree(out.pbData);
  if (text.empty()) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::vector<LoginCookie> ParseLoginCookies(const std::string& utf8Json) {
  const std::optional<Json::Value> root = outsidejson::ParseOutsideJson(utf8Json);
  std::vector<LoginCookie> cookies;
  if (!root || (!root->isArray() && !root->isObject())) {
    return cookies;
  }
  // Iterating an object visits its member values, so the member names play no part.
  for (const Json::Value& element : *root) {
    if (std::optional<LoginCookie> cookie = ReadCookie(element)) {
      cookies.push_back(std::move(*cookie));
    }
  }
  return cookies;
}

void ReadCookieJson(LPCWSTR path) {
  if (path == nullptr) {
    return;
  }
  const std::optional<std::u16string> text = ReadProtectedText(path);
  if (!text) {
    return;
  }
  const CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager();
  if (manager == nullptr) {
    return;
  }
  for (const LoginCookie& login : ParseLoginCookies(crt::Utf16ToUtf8(*text))) {
    manager->SetCookie(CefString(login.url), login.cookie);
  }
}
