/*
 * Implements the base library's helpers for error texts, paths, language strings, installed
 * components and number formatting. Most texts reach the caller through CopyOut, which sets the
 * rule for terminators and short buffers. The language module is loaded on first use and then
 * shared by the string lookups. Secure desktop calls run their callback directly and leave a
 * record behind a mutex, which the functions in suite::base read and clear.
 */
#include "suite/base/Base.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include <unistd.h>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/ErrorTexts.h"
#include "crt/Format.h"
#include "crt/Locale.h"
#include "crt/LocaleFormat.h"
#include "crt/Utf.h"
#include "fs/Profile.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "suite/common/SuiteFolders.h"

namespace {

constexpr DWORD kBaseLanguage = 1033;

std::atomic<int> initialisations{0};

// Cuts the text to size - 1 units and always terminates it: a text of 6 units into a buffer of 4
// gives 3 units, the terminator and ERROR_INSUFFICIENT_BUFFER. A null buffer or size 0 is turned
// away first, because size - 1 would wrap round to a huge count.
DWORD CopyOut(const std::u16string& text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  const size_t copied = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), copied * sizeof(char16_t));
  buffer[copied] = u'\0';
  return copied == text.size() ? ERROR_SUCCESS : ERROR_INSUFFICIENT_BUFFER;
}

// The locale's grouping of a whole number: its number format, without the decimals it always adds.
std::u16string GroupedByUserLocale(uint64_t number) {
  const std::u16string digits = crt::Utf8ToUtf16(std::to_string(number));
  char16_t formatted[64] = {};
  char16_t decimal[8] = {};
  // If the locale cannot format the number, the plain digits are returned, so the caller still
  // gets a correct number.
  if (GetNumberFormatW(LOCALE_USER_DEFAULT, 0, digits.c_str(), nullptr, formatted, 64) == 0) {
    return digits;
  }
  std::u16string text = formatted;
  // The returned count includes the terminator, so more than 1 means the separator is not empty.
  // With 1033, "1,234,567.00" is cut at its last "." to "1,234,567"; a text without the separator
  // stays whole, as rfind then gives npos.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8) > 1) {
    text = text.substr(0, text.rfind(decimal));
  }
  return text;
}

std::mutex recordsMutex;
std::vector<suite::base::SecureDesktopCall> records;

}  // namespace

DWORD basInitLibrary(DWORD) {
  ++initialisations;
  return ERROR_SUCCESS;
}

DWORD basFreeLibrary() {
  if (initialisations > 0) {
    --initialisations;
  }
  return ERROR_SUCCESS;
}

DWORD basGetErrorString(DWORD code, LPWSTR buffer, DWORD size) {
  const char16_t* text = crt::SystemErrorText(code);
  return CopyOut(text != nullptr ? std::u16string(text) : crt::FormatW(u"Error %u.", code), buffer, size);
}

DWORD basGetComputerName(LPWSTR buffer, DWORD size) {
  char name[256] = {};
  // One byte is held back from the zeroed array, so the name stays terminated even when
  // gethostname cuts it.
  if (::gethostname(name, sizeof name - 1) != 0) {
    return ERROR_INTERNAL_ERROR;
  }
  return CopyOut(crt::AsciiToUpper(crt::Utf8ToUtf16(name)), buffer, size);
}

DWORD basValidatePath(LPCWSTR path, DWORD isFolder) {
  if (path == nullptr || *path == u'\0') {
    return ERROR_INVALID_PARAMETER;
  }
  std::filesystem::path host;
  if (const DWORD mapped = machine::MapWindowsPath(path, host); mapped != ERROR_SUCCESS) {
    return mapped;
  }
  std::error_code error;
  // Folders that already exist are no error. Every failure to create one is answered as
  // ERROR_ACCESS_DENIED, whatever the host's reason was.
  std::filesystem::create_directories(isFolder != 0 ? host : host.parent_path(), error);
  return error ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

DWORD basCreatePath(LPCWSTR folder, LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (folder == nullptr || name == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::u16string path = folder;
  // Backslashes are stripped from both sides of the joint, so "C:\dir\" and "\file" give
  // "C:\dir\file" with a single one. An empty folder yields a path that starts with a backslash.
  while (!path.empty() && path.back() == u'\\') {
    path.pop_back();
  }
  std::u16string_view rest = name;
  while (!rest.empty() && rest.front() == u'\\') {
    rest.remove_prefix(1);
  }
  path += u'\\';
  path += rest;
  // The length is tested before copying, so a short buffer is left untouched and never receives a
  // cut path, which could name another file.
  if (buffer == nullptr || path.size() + 1 > size) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  return CopyOut(path, buffer, size);
}

HMODULE basGetBaseLang() {
  static std::mutex mutex;
  static HMODULE module = nullptr;
  // Held during the load as well, so two threads cannot both load the module. A failed load leaves
  // the pointer null, and the next call tries again.
  std::lock_guard lock(mutex);
  if (module == nullptr) {
    const std::u16string file = std::u16string(fsGetZemroProgramPath()) + u"\\kdhBaseLang.dll";
    module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  return module;
}

DWORD basGetLanguage(DWORD) { return kBaseLanguage; }

int basGetString(UINT id, LPWSTR buffer, int size) { return LoadStringW(basGetBaseLang(), id, buffer, size); }

UINT basFriendlyShieldName(LPCWSTR providerName, DWORD, DWORD) {
  static const std::pair<const char16_t*, UINT> names[] = {
      {u"EmailShield", 4100},      {u"ScriptShield", 4101},   {u"AutoSandbox", 4102},     {u"FileSystemShield", 4105},
      {u"WebShield", 4106},        {u"AntiSpamShield", 4107}, {u"BehaviorShield", 4108},  {u"ExchangeShield", 4109},
      {u"SharepointShield", 4110}, {u"Firewall", 4111},       {u"ZuzuvuRudOzavuv", 8589},
  };
  if (providerName == nullptr) {
    return 0;
  }
  for (const auto& [name, id] : names) {
    // Case does not matter, so "webshield" also finds 4106.
    if (crt::EqualsIgnoreAsciiCase(std::u16string_view(providerName), name)) {
      return id;
    }
  }
  return 0;
}

BOOL basIsComponentInstalled(LPCWSTR component) {
  const std::u16string setup = suite::common::InstallationValue(u"SetupFolder");
  if (component == nullptr || setup.empty()) {
    return FALSE;
  }
  char16_t flag[8] = {};
  // A missing key reads as "0", and only the exact text "1" counts as installed.
  GetPrivateProfileStringW(u"product.groups", component, u"0", flag, 8, (setup + u"\\setup.ini").c_str());
  return std::u16string_view(flag) == u"1" ? TRUE : FALSE;
}

DWORD basFormatNumber(DWORD low, DWORD high, LPWSTR buffer, DWORD size) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 0 give 4294967296.
  const uint64_t number = (static_cast<uint64_t>(high) << 32) | low;
  const std::u16string grouped = GroupedByUserLocale(number);
  if (buffer == nullptr || grouped.size() + 1 > size) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  return CopyOut(grouped, buffer, size);
}

DWORD CallOnSecureDesktop(SecureDesktopCallback callback, void* request, DWORD flags) {
  {
    std::lock_guard lock(recordsMutex);
    records.push_back({request, flags});
  }
  return callback == nullptr ? ERROR_INVALID_PARAMETER : callback(request);
}

namespace suite::base {

std::vector<SecureDesktopCall> RecordedSecureDesktopCalls() {
  // The copy is made under the lock, so the caller can go through it while new calls are being
  // recorded.
  std::lock_guard lock(recordsMutex);
  return records;
}

void ClearRecordedSecureDesktopCalls() {
  std::lock_guard lock(recordsMutex);
  records.clear();
}

}  // namespace suite::base
