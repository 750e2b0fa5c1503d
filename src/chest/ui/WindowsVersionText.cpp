/*
 * Turns a Windows version record into a text with name, edition and build. GetWindowsVersionText
 * first asks for the extended record, whose product type and suite bits give the edition; if that
 * fails, it asks for the basic record and takes the edition from the registry. WindowsVersionText
 * works from its arguments alone and asks the system nothing. Each name and edition ends in a
 * blank, so the pieces are joined as they are.
 */
#include "chest/ui/WindowsVersionText.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "registry/Registry.h"
#include "suite/common/DepOs.h"

namespace {

constexpr DWORD kPlatformWin32s = 0;
constexpr DWORD kPlatformWindows9x = 1;
constexpr WORD kSuitePersonal = 0x200;
constexpr WORD kSuiteDataCenter = 0x80;
constexpr WORD kSuiteEnterprise = 0x2;
constexpr char16_t kProductOptionsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";

struct VersionName {
  DWORD major;
  DWORD minor;
  const char16_t* name;
};

// Both numbers have to match. A pair that is not listed gives no name, and the text then starts
// with the edition.
constexpr std::array<VersionName, 9> kNtNames = {{{5, 0, u"Microsoft Windows 2000 "},
                                                  {5, 1, u"Microsoft Windows XP "},
                                                  {5, 2, u"Microsoft Windows Server 2003 "},
                                                  {6, 0, u"Microsoft Windows Vista "},
                                                  {6, 1, u"Microsoft Windows 7 "},
                                                  {6, 2, u"Microsoft Windows 8 "},
                                                  {6, 3, u"Microsoft Windows 8.1 "},
                                                  {6, 4, u"Microsoft Windows 10 "},
                                                  {10, 0, u"Microsoft Windows 10 "}}};

std::u16string NtName(const OSVERSIONINFOEXW& record) {
  // Versions up to 4 share one name, so their number is added later, behind the build.
  if (record.dwMajorVersion <= 4) {
    return u"Microsoft Windows NT ";
  }
  for (const VersionName& known : kNtNames) {
    if (known.major == record.dwMajorVersion && known.minor == record.dwMinorVersion) {
      return known.name;
    }
  }
  return {};
}

std::u16string Windows9xText(const OSVERSIONINFOEXW& record) {
  // The letter that tells the releases apart is the second character: " A" gives 'A'. An empty
  // string gives no mark.
  const char16_t mark = record.szCSDVersion[0] == u'\0' ? u'\0' : record.szCSDVersion[1];
  if (record.dwMajorVersion == 4 && record.dwMinorVersion == 0) {
    return mark == u'C' || mark == u'B' ? u"Microsoft Windows 95 OSR2 " : u"Microsoft Windows 95 ";
  }
  if (record.dwMajorVersion == 4 && record.dwMinorVersion == 10) {
    return mark == u'A' ? u"Microsoft Windows 98 SE " : u"Microsoft Windows 98 ";
  }
  if (record.dwMajorVersion == 4 && record.dwMinorVersion == 90) {
    return u"Microsoft Windows Me ";
  }
  return {};
}

// The product type is decided first, since each type looks at different suite bits. DataCenter is
// tested before Enterprise, so a server with both bits, 0x82, is a DataCenter Server and not an
// Advanced Server.
std::u16string ExtendedEdition(const OSVERSIONINFOEXW& record) {
  if (record.wProductType == VER_NT_WORKSTATION) {
    return (record.wSuiteMask & kSuitePersonal) != 0 ? u"Personal " : u"Professional ";
  }
  if (record.wProductType != VER_NT_SERVER) {
    return {};
  }
  if ((record.wSuiteMask & kSuiteDataCenter) != 0) {
    return u"DataCenter Server ";
  }
  return (record.wSuiteMask & kSuiteEnterprise) != 0 ? u"Advanced Server " : u"Server ";
}

// Only the first text is folded, and only from a to z, so the second has to be passed in capitals:
// "WinNT" matches "WINNT", but nothing matches "winnt".
bool SameIgnoringCase(std::u16string_view text, std::u16string_view upper) {
  if (text.size() != upper.size()) {
    return false;
  }
  for (size_t at = 0; at < text.size(); ++at) {
    const char16_t c = text[at] >= u'a' && text[at] <= u'z' ? static_cast<char16_t>(text[at] - u'a' + u'A') : text[at];
    if (c != upper[at]) {
      return false;
    }
  }
  return true;
}

std::u16string RegistryEdition(std::u16string_view productType) {
  if (SameIgnoringCase(productType, u"WINNT")) {
    return u"Professional ";
  }
  if (SameIgnoringCase(productType, u"LANMANNT")) {
    return u"Server ";
  }
  // An unknown or empty product type adds no edition.
  return SameIgnoringCase(productType, u"SERVERNT") ? u"Advanced Server " : u"";
}

std::u16string RegistryProductType() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductOptionsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return {};
  }
  std::vector<WCHAR> value(80, u'\0');
  DWORD type = 0;
  // One character less than the buffer is offered: 79 of 80, or 158 bytes. The last one stays zero
  // and ends the string even if the stored data has no terminator.
  DWORD size = static_cast<DWORD>((value.size() - 1) * sizeof(WCHAR));
  const LSTATUS read =
      RegQueryValueExW(key, u"ProductType", nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &size);
  // Closed before the answer is judged, so no outcome leaves the key open.
  RegCloseKey(key);
  // A value of another type, or one too long for the buffer, counts as no product type.
  return read == ERROR_SUCCESS && type == REG_SZ ? std::u16string(value.data()) : std::u16string();
}

}  // namespace

// `extended` says that the record's product type and suite mask are filled in. Without it they are
// ignored and `productType` decides the edition.
std::u16string WindowsVersionText(const OSVERSIONINFOEXW& record, bool extended, std::u16string_view productType) {
  if (record.dwPlatformId == kPlatformWin32s) {
    return u"Microsoft Win32s ";
  }
  if (record.dwPlatformId == kPlatformWindows9x) {
    return Windows9xText(record);
  }
  if (record.dwPlatformId != VER_PLATFORM_WIN32_NT) {
    return {};
  }
  std::u16string text = NtName(record) + (extended ? ExtendedEdition(record) : RegistryEdition(productType));
  const auto build = static_cast<int32_t>(record.dwBuildNumber);
  if (record.dwMajorVersion > 4) {
    // A workstation with 6.1, build 7601 and "Service Pack 1" gives "Microsoft Windows 7
    // Professional (Build 7601) Service Pack 1".
    return text + crt::FormatW(u"(Build %d) %s", build, record.szCSDVersion);
  }
  return text + crt::FormatW(u"(Build %d) version %d.%d %s", build, static_cast<int32_t>(record.dwMajorVersion),
                             static_cast<int32_t>(record.dwMinorVersion), record.szCSDVersion);
}

bool GetWindowsVersionText(std::u16string& text) {
  OSVERSIONINFOEXW record{};
  // The size tells the callee which of the two structures it gets, so it has to be set before the
  // call.
  record.dwOSVersionInfoSize = sizeof record;
  if (dep_osGetWinVer(reinterpret_cast<OSVERSIONINFOW*>(&record)) == ERROR_SUCCESS) {
    // Appended, so what the caller's text already holds is kept; when both queries fail it is left
    // unchanged.
    text += WindowsVersionText(record, true, {});
    return true;
  }
  OSVERSIONINFOW basic{};
  basic.dwOSVersionInfoSize = sizeof basic;
  if (dep_osGetWinVer(&basic) != ERROR_SUCCESS) {
    return false;
  }
  // The basic record has no product type or suite mask. They stay zero here, which is why the text
  // is asked for with `extended` false.
  OSVERSIONINFOEXW widened{};
  widened.dwMajorVersion = basic.dwMajorVersion;
  widened.dwMinorVersion = basic.dwMinorVersion;
  widened.dwBuildNumber = basic.dwBuildNumber;
  widened.dwPlatformId = basic.dwPlatformId;
  std::copy(std::begin(basic.szCSDVersion), std::end(basic.szCSDVersion), widened.szCSDVersion);
  text += WindowsVersionText(widened, false, RegistryProductType());
  return true;
}
