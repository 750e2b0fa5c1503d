/*
 * Looks for the newer kit first, for the older one only when that fails, and turns a miss on both
 * into a toolkit number chosen by the Windows version. The newer search reads the 32-bit registry
 * view and the older one the 64-bit view. Both read text through one bounded reader, for which a
 * missing, overlong or non-string value is the same as none. The newer search sets its two
 * environment variables before it tests the products, so they can be set even when the answer is
 * not 0.
 */
#include "tools/rescuedisc/CheckDeploymentKit.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crt/ErrorCodes.h"
#include "fs/Environment.h"
#include "registry/Registry.h"
#include "suite/common/DepOs.h"
#include "win32/OsFacts.h"

namespace {

// Texts and key names are read with room for this many characters, terminator included.
constexpr DWORD kTextRoom = 261;
constexpr char16_t kNewerKitKey[] = u"SOFTWARE\\Microsoft\\Windows Kits";
constexpr char16_t kOlderKitKey[] = u"SOFTWARE\\Microsoft\\ComponentStudio";
constexpr const char16_t* kNewerKitProducts[] = {u"{85F4ACB1-E7DC-C3C6-F4FD-BB936DF2695E}",
                                                 u"{F89D69CA-6EE1-E037-DD3B-08CDDE1BED1C}"};
constexpr std::u16string_view kServicingPiece = u"\\Tools\\Servicing\\";
constexpr size_t kMostVersionNumbers = 4;
constexpr unsigned kServicingMajor = 6;
constexpr unsigned kServicingLastMinor = 1;
constexpr DWORD kVistaMajor = 6;
constexpr DWORD kToolkitFromVista = 5;
constexpr DWORD kToolkitBeforeVista = 1;

class ScopedKey {
 public:
  // A null parent gives a null key, so opens can be chained: without the "Windows Kits" key, the
  // keys below it come out null and their reads find nothing.
  ScopedKey(HKEY parent, LPCWSTR subKey, REGSAM access) {
    if (parent == nullptr || RegOpenKeyExW(parent, subKey, 0, access, &key_) != 0) {
      key_ = nullptr;
    }
  }
  ~ScopedKey() {
    if (key_ != nullptr) {
      RegCloseKey(key_);
    }
  }
  // A copy would close the same handle a second time.
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;

  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// A 32-bit program on 64-bit Windows names the registry view it means.
REGSAM ReadAccess(REGSAM wow64View) { return KEY_READ | (dep_osIsWow64() ? wow64View : 0); }

// A string value that fits the room, without its terminator; none for any other value.
std::optional<std::u16string> ReadText(HKEY key, LPCWSTR name) {
  if (key == nullptr) {
    return std::nullopt;
  }
  std::array<char16_t, kTextRoom> text{};
  DWORD type = REG_NONE;
  // One character is held back, so text stored without a terminator still ends at a zero of the
  // cleared array. Of the array's 522 bytes 520 are offered, and a value larger than that, its own
  // terminator counted, makes the query fail.
  DWORD size = sizeof(text) - sizeof(char16_t);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != 0 ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  // Taken up to the first zero character. A REG_EXPAND_SZ value keeps its variables unexpanded.
  return std::u16string(text.data());
}

// Only the value's presence counts; its type and data are not looked at.
bool HasValue(HKEY key, LPCWSTR name) {
  return key != nullptr && RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == 0;
}

// `root` is the kit's folder as stored, which ends with its separator.
bool PublishKitFolders(const std::u16string& root) {
  const std::u16string kit = root + u"Assessment and Deployment Kit";
  const std::u16string preinstallation = kit + u"\\Windows Preinstallation Environment";
  const std::u16string imageTool = kit + u"\\Deployment Tools\\x86\\Oscdimg";
  // If the first variable cannot be set, the second is not tried, and the caller takes the failure
  // as no kit.
  return SetEnvironmentVariableW(u"WinPERoot", preinstallation.c_str()) &&
         SetEnvironmentVariableW(u"OSCDImgRoot", imageTool.c_str());
}

bool FindNewerKit() {
  const REGSAM access = ReadAccess(KEY_WOW64_32KEY);
  const ScopedKey kits(HKEY_LOCAL_MACHINE, kNewerKitKey, access);
  const ScopedKey roots(kits.get(), u"Installed Roots", access);
  const std::optional<std::u16string> root = ReadText(roots.get(), u"KitsRoot");
  if (!root || !PublishKitFolders(*root)) {
    return false;
  }
  const ScopedKey products(kits.get(), u"Installed Products", access);
  // Both products have to be present; one alone leaves the answer to the older kit.
  return std::all_of(std::begin(kNewerKitProducts), std::end(kNewerKitProducts),
                     [&](const char16_t* product) { return HasValue(products.get(), product); });
}

// Up to four decimal numbers separated by "."; none for any other name.
std::optional<std::vector<unsigned>> DottedVersion(std::u16string_view name) {
  std::vector<unsigned> numbers;
  size_t start = 0;
  while (numbers.size() < kMostVersionNumbers) {
    // Without a further dot, find gives npos and the minimum turns it into the end of the name.
    // For "6.1" the ends are 1 and 3, and the second one, being the size, returns {6, 1}.
    const size_t end = std::min(name.find(u'.', start), name.size());
    const std::u16string_view digits = name.substr(start, end - start);
    // Nine digits give at most 999999999, which fits a 32-bit unsigned; ten could overflow. The
    // empty test refuses names such as "6." and "6..1".
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
      return std::nullopt;
    }
    unsigned number = 0;
    for (const char16_t digit : digits) {
      number = number * 10 + static_cast<unsigned>(digit - u'0');
    }
    numbers.push_back(number);
    if (end == name.size()) {
      return numbers;
    }
    start = end + 1;
  }
  // Reached when a dot follows the fourth number, as in "6.1.1.1.1".
  return std::nullopt;
}

bool IsServicingVersion(std::u16string_view name) {
  const std::optional<std::vector<unsigned>> version = DottedVersion(name);
  // A single number such as "6" is refused, while "6.0" and "6.1.7600.16385" pass.
  return version && version->size() >= 2 && (*version)[0] == kServicingMajor && (*version)[1] <= kServicingLastMinor;
}

bool HasServicingTools(HKEY studio, LPCWSTR version, REGSAM access) {
  const ScopedKey release(studio, version, access);
  const std::optional<std::u16string> path = ReadText(release.get(), u"ServicingPath");
  // The search is case-sensitive and needs the separators on both sides, so a path that ends in
  // "\Tools\Servicing" does not match.
  return path && path->find(kServicingPiece) != std::u16string::npos;
}

bool FindOlderKit() {
  const REGSAM access = ReadAccess(KEY_WOW64_64KEY);
  const ScopedKey studio(HKEY_LOCAL_MACHINE, kOlderKitKey, access);
  if (studio.get() == nullptr) {
    return false;
  }
  for (DWORD index = 0;; ++index) {
    std::array<char16_t, kTextRoom> name{};
    // Set anew for each subkey, because the call overwrites it with the length of the name it
    // returned.
    DWORD length = kTextRoom;
    const auto status = static_cast<DWORD>(
        RegEnumKeyExW(studio.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr));
    // A name that does not fit is skipped and does not end the search.
    if (status == ERROR_MORE_DATA) {
      continue;
    }
    // The end of the subkeys arrives here as a status as well, and any other failure also counts
    // as no kit.
    if (status != ERROR_SUCCESS) {
      return false;
    }
    if (IsServicingVersion(name.data()) && HasServicingTools(studio.get(), name.data(), access)) {
      return true;
    }
  }
}

DWORD ToolkitForThisWindows() {
  OSVERSIONINFOW version;
  version.dwOSVersionInfoSize = sizeof(version);
  const bool known = GetVersionExW(&version) != FALSE;
  // The version is read only after a successful call; a failed one gives the same answer as a
  // Windows before 6.
  return known && version.dwMajorVersion >= kVistaMajor ? kToolkitFromVista : kToolkitBeforeVista;
}

}  // namespace

DWORD CheckDeploymentKit() {
  if (FindNewerKit() || FindOlderKit()) {
    return 0;
  }
  return ToolkitForThisWindows();
}
