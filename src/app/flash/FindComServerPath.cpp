/*
 * Looks up a COM class's server by walking the subkeys of its CLSID key in enumeration order and
 * taking the first one that has a server name and starts with a text value. That text is cleaned
 * of switches if it looks like a short path, then capped in length. The caller's path is written
 * only on success.
 */
#include "app/flash/FindComServerPath.h"

#include <algorithm>
#include <array>
#include <utility>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "registry/Registry.h"

namespace {

constexpr DWORD kKeyNameCapacity = 256;
constexpr DWORD kValueNameCapacity = 16384;
constexpr const char16_t* kServerKeys[] = {u"InprocServer32", u"LocalServer", u"LocalServer32"};

// Closes the key with its holder.
class OpenKey {
 public:
  OpenKey(HKEY parent, const std::u16string& name) {
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~OpenKey() {
    if (key_ != nullptr) {
      RegCloseKey(key_);
    }
  }
  // A copy would close the same key handle twice.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

bool IsServerKey(std::u16string_view name) {
  for (const char16_t* serverKey : kServerKeys) {
    if (crt::EqualsIgnoreAsciiCase(name, serverKey)) {
      return true;
    }
  }
  return false;
}

// The key's first value when it is a text.
bool ReadFirstText(HKEY parent, const std::u16string& subKey, std::u16string& text) {
  const OpenKey key(parent, subKey);
  if (key.Get() == nullptr) {
    return false;
  }
  std::u16string name(kValueNameCapacity, u'\0');
  DWORD nameLength = kValueNameCapacity;
  DWORD type = 0;
  DWORD size = 0;
  // Index 0 is whichever value the registry enumerates first, possibly a named one, so its name is
  // kept for the read below. No data buffer is passed; the call only reports type and size in
  // bytes.
  if (RegEnumValueW(key.Get(), 0, name.data(), &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  name.resize(nameLength);
  // One character more than the data needs, since registry texts may be stored without a
  // terminator: 20 bytes give 11 characters, the last staying zero.
  std::u16string value(size / sizeof(char16_t) + 1, u'\0');
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  // Cuts at the first zero, dropping the stored terminator and the spare character.
  value.resize(crt::WideLength(value.c_str()));
  text = std::move(value);
  return true;
}

void CutShortPathSwitches(std::u16string& path) {
  if (path.find(u'~') == std::u16string::npos) {
    return;
  }
  // Without a "/" find gives npos, which min turns into the size so that erase removes nothing
  // instead of throwing. "C:\PROGRA~1\A.EXE /auto" becomes "C:\PROGRA~1\A.EXE " and loses its
  // blank below.
  path.erase(std::min(path.find(u'/'), path.size()));
  // Paths at home end before trailing blanks; here the file would not be found with them.
  path.erase(path.find_last_not_of(u' ') + 1);
}

}  // namespace

bool FindComServerPath(REFCLSID classId, std::u16string& path) {
  const OpenKey classKey(HKEY_CLASSES_ROOT, u"CLSID\\" + com::GuidToString(classId));
  if (classKey.Get() == nullptr) {
    return false;
  }
  std::array<char16_t, kKeyNameCapacity> name{};
  for (DWORD index = 0;; ++index) {
    // Reset on each pass, because the call overwrites it with the length of the name found.
    DWORD length = kKeyNameCapacity;
    if (RegEnumKeyExW(classKey.Get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      // Running out of subkeys ends the search here, as does any other enumeration error.
      return false;
    }
    const std::u16string subKey(name.data(), length);
    std::u16string server;
    // A server key whose first value is no text doesn't end the search; later subkeys still get
    // their turn.
    if (IsServerKey(subKey) && ReadFirstText(classKey.Get(), subKey, server)) {
      CutShortPathSwitches(server);
      path = server.substr(0, kComServerPathCapacity);
      return true;
    }
  }
}
