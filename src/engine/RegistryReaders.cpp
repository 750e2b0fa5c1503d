/*
 * Reads registry values in a chosen view and converts them to text or numbers. RegReadValue
 * fetches the type and raw bytes, the engine decoders check and convert them, and the typed
 * readers add variable expansion or the fixed root key. Results go into locals first and reach the
 * caller's variables at the end, which keeps presets intact on failure. Success also sets the last
 * error, to ERROR_SUCCESS.
 */
#include "engine/RegistryReaders.h"

#include <memory>
#include <optional>
#include <type_traits>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "engine/RegistryValue.h"
#include "fs/Environment.h"

namespace {

// Lets a unique_ptr own the key, so it is closed on every way out of RegReadValue.
struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OpenedKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

bool Succeed() {
  SetLastError(ERROR_SUCCESS);
  return true;
}

// Grows the buffer to whatever length the expansion asks for; empty with the last error set on failure.
std::optional<std::u16string> ExpandVariables(const std::u16string& text) {
  std::u16string buffer(text.size() + 1, u'\0');
  for (;;) {
    const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (needed == 0) {
      return std::nullopt;
    }
    // The count includes the terminating NUL. For %A% standing for ten characters the buffer
    // starts at 4, the call asks for 11, and the second round fits and is cut to 10.
    if (needed <= buffer.size()) {
      buffer.resize(needed - 1);
      return buffer;
    }
    buffer.resize(needed);
  }
}

}  // namespace

bool RegReadValue(HKEY root, LPCWSTR subKey, LPCWSTR valueName, std::vector<BYTE>& data, DWORD& type, REGSAM view) {
  // An empty subkey would open the root itself, so it is refused as a bad parameter.
  if (root == nullptr || subKey == nullptr || subKey[0] == 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  HKEY opened = nullptr;
  LSTATUS status = RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | view, &opened);
  if (status != ERROR_SUCCESS) {
    return Fail(static_cast<DWORD>(status));
  }
  const OpenedKey key(opened);

  DWORD valueType = 0;
  DWORD size = 0;
  // Without a buffer this call reports just the type and size.
  status = RegQueryValueExW(key.get(), valueName, nullptr, &valueType, nullptr, &size);
  std::vector<BYTE> buffer;
  // The value can grow between two calls; ERROR_MORE_DATA then brings the new size and the loop
  // tries again. Any other error ends it.
  while (status == ERROR_SUCCESS || status == static_cast<LSTATUS>(ERROR_MORE_DATA)) {
    buffer.resize(size);
    status = RegQueryValueExW(key.get(), valueName, nullptr, &valueType, buffer.data(), &size);
    if (status == ERROR_SUCCESS) {
      // The value may also have shrunk, so the buffer is cut to the bytes really read.
      buffer.resize(size);
      data = std::move(buffer);
      type = valueType;
      return Succeed();
    }
  }
  return Fail(static_cast<DWORD>(status));
}

bool RegReadString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, std::u16string& text, REGSAM view) {
  std::vector<BYTE> data;
  DWORD type = REG_NONE;
  if (!RegReadValue(root, subKey, valueName, data, type, view)) {
    return false;
  }
  auto decoded = engine::DecodeRegistryText(type, data);
  if (!decoded) {
    return Fail(ERROR_INVALID_DATA);
  }
  if (type == REG_EXPAND_SZ) {
    decoded = ExpandVariables(*decoded);
    if (!decoded) {
      // The last error from the failed expansion is left in place for the caller.
      return false;
    }
  }
  text = std::move(*decoded);
  return Succeed();
}

bool RegReadDwordHklm(LPCWSTR subKey, LPCWSTR valueName, DWORD& value, REGSAM view) {
  std::vector<BYTE> data;
  DWORD type = REG_NONE;
  if (!RegReadValue(HKEY_LOCAL_MACHINE, subKey, valueName, data, type, view)) {
    return false;
  }
  const auto decoded = engine::DecodeRegistryDword(type, data);
  if (!decoded) {
    return Fail(ERROR_INVALID_DATA);
  }
  value = *decoded;
  return Succeed();
}
