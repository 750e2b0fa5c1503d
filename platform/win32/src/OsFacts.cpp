/*
 * Keeps facts about the operating system, such as version, product type and boot mode, as registry
 * values and answers version queries from them. CurrentOsFacts reads them anew on each call, with
 * defaults standing in for missing values, and GetVersionExW, GetVersion and IsWow64Process build
 * their answers on it. ScopedOsFacts writes another set for its lifetime and then puts the earlier
 * one back. The values are not tied to a thread, so overlapping scopes must end in reverse order.
 */
#include "win32/OsFacts.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "registry/Registry.h"

namespace {

constexpr const char16_t* kCurrentVersionKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char16_t* kProductOptionsKey = u"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
constexpr const char16_t* kEnvironmentKey = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr const char16_t* kSafeBootKey = u"SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\Option";
// The stand-in's own value: the home platform knows a remote session from its session, not its registry.
constexpr const char16_t* kTerminalServerKey = u"SYSTEM\\CurrentControlSet\\Control\\Terminal Server";

// The registry opened in its native view, where the version key lives for 32- and 64-bit programs alike.
class MachineKey {
 public:
  // A failed open is just remembered in status_, and the read methods then return false. Reading
  // takes the key as it is; with create set, a missing one is made.
  MachineKey(const char16_t* path, bool create) {
    const REGSAM access = (create ? KEY_ALL_ACCESS : KEY_READ) | KEY_WOW64_64KEY;
    status_ = create ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, access, nullptr, &key_, nullptr)
                     : RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &key_);
  }
  ~MachineKey() {
    if (status_ == ERROR_SUCCESS) {
      RegCloseKey(key_);
    }
  }
  MachineKey(const MachineKey&) = delete;
  MachineKey& operator=(const MachineKey&) = delete;

  bool ReadDword(const char16_t* name, DWORD& value) const {
    DWORD type = 0;
    DWORD size = sizeof value;
    return status_ == ERROR_SUCCESS &&
           RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
  }

  // Asks for the size in bytes first, then fetches the text. The spare zero unit ends a value
  // stored without a terminator: 10 bytes give a buffer of 6 units. On failure value is left
  // untouched.
  bool ReadText(const char16_t* name, std::u16string& value) const {
    DWORD type = 0;
    DWORD size = 0;
    if (status_ != ERROR_SUCCESS || RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      return false;
    }
    std::vector<WCHAR> buffer(size / sizeof(WCHAR) + 1, u'\0');
    if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) != ERROR_SUCCESS) {
      return false;
    }
    value = buffer.data();
    return true;
  }

  [[nodiscard]] bool WriteDword(const char16_t* name, DWORD value) const {
    return RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
  }

  [[nodiscard]] bool WriteText(const char16_t* name, const std::u16string& value) const {
    // The size is in bytes and includes the terminator: "Service Pack 3" has 14 characters and is
    // stored as 30 bytes.
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
  }

 private:
  HKEY key_ = nullptr;
  LSTATUS status_ = ERROR_FILE_NOT_FOUND;
};

// Used in both directions, so a listed type reads back as it was written; an unlisted one is
// written as WinNT and comes back as a workstation.
constexpr std::pair<BYTE, const char16_t*> kProductTypes[] = {
    {VER_NT_WORKSTATION, u"WinNT"}, {VER_NT_DOMAIN_CONTROLLER, u"LanmanNT"}, {VER_NT_SERVER, u"ServerNT"}};

BYTE ProductTypeFromName(const std::u16string& name) {
  for (const auto& [type, text] : kProductTypes) {
    if (name == text) {
      return type;
    }
  }
  return VER_NT_WORKSTATION;
}

std::u16string ProductTypeName(BYTE type) {
  for (const auto& [known, text] : kProductTypes) {
    if (known == type) {
      return text;
    }
  }
  return u"WinNT";
}

// One character other than 0 to 9, even a sign or space, makes the whole text give the fallback:
// "7601" parses, "7601a" does not.
DWORD ParseNumber(const std::u16string& text, DWORD fallback) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    return fallback;
  }
  DWORD value = 0;
  for (char16_t c : text) {
    value = value * 10 + static_cast<DWORD>(c - u'0');
  }
  return value;
}

// "Service Pack 3" gives 3.
WORD ServicePackNumber(const std::u16string& servicePack) {
  const size_t space = servicePack.find_last_of(u' ');
  return static_cast<WORD>(space == std::u16string::npos ? 0 : ParseNumber(servicePack.substr(space + 1), 0));
}

template <typename Info>
BOOL FillVersion(Info* info) {
  const win32::OsFacts facts = win32::CurrentOsFacts();
  info->dwMajorVersion = facts.majorVersion;
  info->dwMinorVersion = facts.minorVersion;
  info->dwBuildNumber = facts.buildNumber;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  // One unit is held back for the terminator, which the zero fill supplies; a longer service pack
  // text is cut.
  const size_t copied = std::min<size_t>(facts.servicePack.size(), std::size(info->szCSDVersion) - 1);
  std::fill(std::begin(info->szCSDVersion), std::end(info->szCSDVersion), u'\0');
  std::copy_n(facts.servicePack.begin(), copied, info->szCSDVersion);
  // The plain structure lacks these fields, so the branch must be dropped at compile time for it.
  if constexpr (std::is_same_v<Info, OSVERSIONINFOEXW>) {
    info->wServicePackMajor = ServicePackNumber(facts.servicePack);
    info->wServicePackMinor = 0;
    info->wSuiteMask = 0;
    info->wProductType = facts.productType;
  }
  return TRUE;
}

// Each fact is tried even after one failed, so as many as the registry takes hold; true when all did.
[[nodiscard]] bool WriteFacts(const win32::OsFacts& facts) {
  const MachineKey version(kCurrentVersionKey, true);
  const std::string build = std::to_string(facts.buildNumber);
  // A braced list runs its writes in order and to the end, where a chain of && would stop at the
  // first failure.
  const std::array<bool, 8> written = {
      version.WriteDword(u"CurrentMajorVersionNumber", facts.majorVersion),
      version.WriteDword(u"CurrentMinorVersionNumber", facts.minorVersion),
      version.WriteText(u"CurrentBuildNumber", std::u16string(build.begin(), build.end())),
      version.WriteText(u"CSDVersion", facts.servicePack),
      MachineKey(kProductOptionsKey, true).WriteText(u"ProductType", ProductTypeName(facts.productType)),
      MachineKey(kEnvironmentKey, true).WriteText(u"PROCESSOR_ARCHITECTURE", facts.is64BitWindows ? u"AMD64" : u"x86"),
      MachineKey(kSafeBootKey, true).WriteDword(u"OptionValue", static_cast<DWORD>(facts.cleanBoot)),
      MachineKey(kTerminalServerKey, true).WriteDword(u"RemoteSession", facts.remoteSession ? 1 : 0)};
  return std::ranges::all_of(written, [](bool one) { return one; });
}

}  // namespace

namespace win32 {

OsFacts CurrentOsFacts() {
  OsFacts facts;
  const MachineKey version(kCurrentVersionKey, false);
  version.ReadDword(u"CurrentMajorVersionNumber", facts.majorVersion);
  version.ReadDword(u"CurrentMinorVersionNumber", facts.minorVersion);
  std::u16string text;
  if (version.ReadText(u"CurrentBuildNumber", text)) {
    facts.buildNumber = ParseNumber(text, facts.buildNumber);
  }
  version.ReadText(u"CSDVersion", facts.servicePack);
  if (MachineKey(kProductOptionsKey, false).ReadText(u"ProductType", text)) {
    facts.productType = ProductTypeFromName(text);
  }
  if (MachineKey(kEnvironmentKey, false).ReadText(u"PROCESSOR_ARCHITECTURE", text)) {
    // Any text but x86 counts as 64-bit, so ARM64 does too.
    facts.is64BitWindows = text != u"x86";
  }
  DWORD value = 0;
  if (MachineKey(kSafeBootKey, false).ReadDword(u"OptionValue", value)) {
    facts.cleanBoot = static_cast<int>(value);
  }
  if (MachineKey(kTerminalServerKey, false).ReadDword(u"RemoteSession", value)) {
    facts.remoteSession = value != 0;
  }
  return facts;
}

ScopedOsFacts::ScopedOsFacts(const OsFacts& facts) : previous_(CurrentOsFacts()) {
  // A constructor that throws gets no destructor call, so the earlier facts have to be put back
  // here.
  if (!WriteFacts(facts)) {
    // A test must not go on against facts it did not ask for; those written already are put back.
    static_cast<void>(WriteFacts(previous_));
    throw std::runtime_error("the operating system facts cannot be written to the prefix's registry");
  }
}

// Values missing before the scope are not removed again: they are written with the defaults that
// were read in their place.
ScopedOsFacts::~ScopedOsFacts() {
  // A destructor has no one to tell; the facts are put back as far as the registry takes them.
  static_cast<void>(WriteFacts(previous_));
}

}  // namespace win32

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The size field, which the caller must set, decides the layout, not the pointer type. Each
  // overload passes on just sizes that are not its own, so the two cannot call each other
  // endlessly.
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOEXW*>(info));
  }
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return FillVersion(info);
}

BOOL GetVersionExW(OSVERSIONINFOEXW* info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)) {
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(info));
  }
  return FillVersion(info);
}

// Packs major into the low byte, minor into the next and 15 bits of the build into the high word:
// 6.1 build 7601 gives 0x1DB10106. Bit 31 stays clear, the mark of an NT system.
DWORD GetVersion() {
  const win32::OsFacts facts = win32::CurrentOsFacts();
  return (facts.majorVersion & 0xFF) | (facts.minorVersion & 0xFF) << 8 | (facts.buildNumber & 0x7FFF) << 16;
}

// The handle is checked for null and otherwise ignored: the answer follows the 64-bit fact alone,
// whichever process is asked about.
BOOL IsWow64Process(HANDLE process, BOOL* wow64) {
  if (!process || !wow64) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *wow64 = win32::CurrentOsFacts().is64BitWindows ? TRUE : FALSE;
  return TRUE;
}
