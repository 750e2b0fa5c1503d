#pragma once

// The home platform's data protection for the current user. A blob can be opened only with the user's key
// (a file in the user's profile of the machine prefix, readable and writable by the user alone), the same
// entropy, and unchanged: AES-256-GCM authenticates the data, the description and the entropy together.
// The data the calls hand out is freed with LocalFree.

#include <array>
#include <cstdint>
#include <optional>

#include "crt/WinTypes.h"

struct DATA_BLOB {
  DWORD cbData;
  BYTE* pbData;
};

struct CRYPTPROTECT_PROMPTSTRUCT {
  DWORD cbSize;
  DWORD dwPromptFlags;
  HWND hwndApp;
  LPCWSTR szPrompt;
};

inline constexpr DWORD CRYPTPROTECT_UI_FORBIDDEN = 0x1;
inline constexpr DWORD CRYPTPROTECT_LOCAL_MACHINE = 0x4;

// FALSE with the last error: ERROR_INVALID_PARAMETER for missing arguments, ERROR_NOT_SUPPORTED for the
// machine-wide form (only the user's key exists here), ERROR_INVALID_DATA when a blob does not open,
// ERROR_ACCESS_DENIED when the user's key cannot be read or made.
BOOL CryptProtectData(DATA_BLOB* dataIn, LPCWSTR description, DATA_BLOB* entropy, PVOID reserved,
                      CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* dataOut);
// `description`, when given, receives the blob's description (free it with LocalFree).
BOOL CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* entropy, PVOID reserved,
                        CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* dataOut);

namespace suite::crypto {

using DataProtectionKey = std::array<uint8_t, 32>;

// While it lives, the calls use this key instead of the user's key file.
class ScopedDataProtectionKey {
 public:
  explicit ScopedDataProtectionKey(const DataProtectionKey& key);
  ~ScopedDataProtectionKey();
  ScopedDataProtectionKey(const ScopedDataProtectionKey&) = delete;
  ScopedDataProtectionKey& operator=(const ScopedDataProtectionKey&) = delete;

 private:
  std::optional<DataProtectionKey> previous_;
};

}  // namespace suite::crypto
