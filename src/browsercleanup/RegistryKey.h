#pragma once

// A key below HKEY_CURRENT_USER that remembers its path, the rights its handle was opened with and the result of
// its last call, so that the stores built on it can go on after a failure and never report one.

#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "registry/Registry.h"

namespace browsercleanup {

class RegistryKey {
 public:
  // The handle opens with the query and enumerate rights at first, plus `extraFlags` (a registry view) always.
  explicit RegistryKey(REGSAM extraFlags = 0);
  ~RegistryKey();
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Creates root\path when it is missing, or opens it, with `rights`.
  static RegistryKey Create(LPCWSTR path, REGSAM rights);

  // ERROR_INVALID_PARAMETER without a path.
  LSTATUS Open(LPCWSTR path);
  // Reopens the key when the handle lacks some of `rights`.
  LSTATUS EnsureAccess(REGSAM rights);
  // Creates or opens the subkey with this key's rights; ERROR_INVALID_PARAMETER, in the new key, for no name.
  RegistryKey CreateSubkey(const std::u16string& name);
  // The value's data whatever its type: a 256-byte buffer first, then one of the size asked for. Nothing on
  // failure or for empty data.
  std::vector<BYTE> ReadBinary(const std::u16string& valueName);
  // The data and its type, by the same reads.
  std::vector<BYTE> ReadValue(const std::u16string& valueName, DWORD& type);
  // A text read into a buffer of `capacity` units, up to its first NUL; empty on failure.
  std::u16string ReadText(const std::u16string& valueName, DWORD capacity);
  // Four bytes whatever the type; nothing on failure.
  std::optional<DWORD> ReadDword(const std::u16string& valueName);
  LSTATUS WriteValue(const std::u16string& valueName, DWORD type, const std::vector<BYTE>& data);
  LSTATUS WriteDword(const std::u16string& valueName, DWORD value);
  // REG_SZ with its terminating NUL.
  LSTATUS WriteText(const std::u16string& valueName, const std::u16string& text);
  // Gains the delete right first.
  LSTATUS DeleteSubkey(const std::u16string& name);
  void Close();

  bool IsOpen() const { return handle_ != nullptr; }
  LSTATUS LastResult() const { return lastResult_; }
  const std::u16string& Path() const { return path_; }
  REGSAM Rights() const { return rights_; }

  // The value names by index from 0, each fetched when asked for; ends at ERROR_NO_MORE_ITEMS or at the count the
  // key gave when the walk began.
  class ValueNames {
   public:
    explicit ValueNames(RegistryKey& key);
    bool Next(std::u16string& name);

   private:
    RegistryKey& key_;
    DWORD count_ = 0;
    DWORD longestName_ = 0;
    DWORD index_ = 0;
  };

 private:
  LSTATUS Record(LSTATUS result);
  LSTATUS OpenWith(REGSAM rights);

  HKEY root_ = HKEY_CURRENT_USER;
  HKEY handle_ = nullptr;
  LSTATUS lastResult_ = 0;
  std::u16string path_;
  REGSAM extraFlags_;
  REGSAM rights_ = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
};

// Deletes the subkey of the key at `keyPath` and creates it again, opened for writing: how the stores replace their
// content. Each failure is recorded in the keys and the next step still runs.
RegistryKey RecreateSubkey(const std::u16string& keyPath, const std::u16string& subkey);

}  // namespace browsercleanup
