/*
 * Reads and writes settings by number or by URL, turning both forms into one address so that they
 * reach the same value. Each read is recorded and then looked up, each write goes to the store as
 * text, and both run under one process-wide lock on the store of the current prefix. The typed
 * functions on top only convert between text, numbers and caller buffers and choose the error
 * code. Writing to a custom file bypasses all this and uses the Windows profile call.
 */
#include "suite/settings/Settings.h"

#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "fs/Profile.h"
#include "machine/Prefix.h"
#include "suite/settings/BackgroundSync.h"
#include "suite/settings/PropertyUrl.h"
#include "suite/settings/StoreFile.h"

namespace kdw::settings {
namespace {

using suite::settings::PropertyUrl;
using suite::settings::StoreFile;

constexpr const char* kProductStore = "zemro5";

// Where one value lives: the store file's section "<store>/<Section>" and the key.
struct Address {
  std::string section;
  std::string key;
};

// One store object per prefix, so tests that switch prefixes never see another machine's values.
class Stores {
 public:
  template <typename Use>
  auto With(Use use) {
    // Held until `use` returns, since StoreFile has no lock of its own between threads. `use` must
    // not call With again: the mutex is not recursive.
    std::lock_guard lock(mutex_);
    // Worked out at each call, so a change of prefix takes effect at the next read or write.
    const std::filesystem::path file = machine::DriveFolder('C') / suite::settings::kStoreFileInDrive;
    auto found = stores_.find(file);
    if (found == stores_.end()) {
      // The object is kept for later calls, which lets it reuse what it has parsed.
      found = stores_.emplace(file, StoreFile(file, &sync_)).first;
    }
    return use(found->second);
  }

 private:
  std::mutex mutex_;
  // Before the stores, which hand it their files, so it outlives them.
  suite::settings::BackgroundSync sync_;
  std::map<std::filesystem::path, StoreFile> stores_;
};

Stores& TheStores() {
  // Built at first use. Its destruction at normal process exit flushes the files still waiting in
  // the background.
  static Stores stores;
  return stores;
}

std::optional<Address> AddressOf(DWORD store, LPCWSTR section, LPCWSTR key) {
  // Both numbers lead to the same product store, so a value set through 0 is read back through 2.
  if ((store != 0 && store != 2) || section == nullptr || key == nullptr || *section == u'\0' || *key == u'\0') {
    return std::nullopt;
  }
  return Address{std::string(kProductStore) + "/" + crt::Utf16ToUtf8(section), crt::Utf16ToUtf8(key)};
}

std::optional<Address> AddressOf(LPCWSTR url) {
  // Unlike the numbered form, a URL may name any store; its name becomes part of the section in
  // the same file.
  const std::optional<PropertyUrl> parsed = url == nullptr ? std::nullopt : PropertyUrl::Parse(crt::Utf16ToUtf8(url));
  if (!parsed) {
    return std::nullopt;
  }
  return Address{parsed->FileSection(), parsed->key};
}

// Keeps repeated reads as separate entries and grows until it is cleared.
class ReadRecorder {
 public:
  void Record(const Address& address) {
    std::lock_guard lock(mutex_);
    reads_.push_back(address.section + "/" + address.key);
  }
  std::vector<std::string> Reads() {
    std::lock_guard lock(mutex_);
    return reads_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    reads_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> reads_;
};

ReadRecorder& TheReadRecorder() {
  static ReadRecorder recorder;
  return recorder;
}

std::optional<std::string> Read(const Address& address) {
  // Recorded before the lookup, so a key that was never written shows up as well.
  TheReadRecorder().Record(address);
  return TheStores().With([&](StoreFile& store) { return store.Get(address.section, address.key); });
}

DWORD Write(const std::optional<Address>& address, const std::string& value) {
  if (!address) {
    return ERROR_INVALID_PARAMETER;
  }
  return TheStores().With([&](StoreFile& store) { return store.Set(address->section, address->key, value); });
}

template <typename Number>
std::optional<Number> ParseNumber(const std::string& text) {
  Number value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "12x" stops early, and "3000000000" is out of range for 32
  // bits but fine for 64. Leading spaces and a plus sign are refused too.
  if (text.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

DWORD CopyText(const std::string& value, LPWSTR buffer, DWORD size, DWORD* needed) {
  const std::u16string text = crt::Utf8ToUtf16(value);
  // Sizes count UTF-16 units with the terminator: "on" needs 3, so a size of 2 is refused and
  // `needed` gets 3. A null buffer takes the same path, which makes it a way to ask for the size.
  if (buffer == nullptr || text.size() + 1 > size) {
    if (needed != nullptr) {
      *needed = static_cast<DWORD>(text.size() + 1);
    }
    if (buffer != nullptr && size > 0) {
      buffer[0] = u'\0';
    }
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return ERROR_SUCCESS;
}

template <typename Number>
DWORD GetNumber(const std::optional<Address>& address, Number defaultValue, Number* value) {
  if (value == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  *value = defaultValue;
  if (!address) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::optional<std::string> stored = Read(*address);
  // Never written counts as success here, because the caller supplied a default.
  if (!stored) {
    return ERROR_SUCCESS;
  }
  const std::optional<Number> number = ParseNumber<Number>(*stored);
  if (!number) {
    return ERROR_INVALID_DATA;
  }
  *value = *number;
  return ERROR_SUCCESS;
}

// Without a default to fall back on, `value` is written only on success, and a missing key is an
// error of its own.
template <typename Number>
DWORD GetNumberByUrl(LPCWSTR url, Number* value) {
  const std::optional<Address> address = AddressOf(url);
  if (!address || value == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::optional<std::string> stored = Read(*address);
  if (!stored) {
    return ERROR_FILE_NOT_FOUND;
  }
  const std::optional<Number> number = ParseNumber<Number>(*stored);
  if (!number) {
    return ERROR_INVALID_DATA;
  }
  *value = *number;
  return ERROR_SUCCESS;
}

// A null default therefore reads as empty text. The setters refuse null before they come here, so
// it is never stored as an empty value.
std::string TextOf(LPCWSTR value) { return value == nullptr ? std::string() : crt::Utf16ToUtf8(value); }

}  // namespace

DWORD GetProperty(DWORD store, LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                  DWORD* needed) {
  const std::optional<Address> address = AddressOf(store, section, key);
  if (!address) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::optional<std::string> stored = Read(*address);
  return CopyText(stored ? *stored : TextOf(defaultValue), buffer, size, needed);
}

DWORD GetProperty(DWORD store, LPCWSTR section, LPCWSTR key, int32_t defaultValue, int32_t* value) {
  return GetNumber(AddressOf(store, section, key), defaultValue, value);
}

DWORD GetProperty(DWORD store, LPCWSTR section, LPCWSTR key, int64_t defaultValue, int64_t* value) {
  return GetNumber(AddressOf(store, section, key), defaultValue, value);
}

DWORD GetProperty(LPCWSTR url, LPWSTR buffer, DWORD size, DWORD* needed) {
  const std::optional<Address> address = AddressOf(url);
  if (!address) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::optional<std::string> stored = Read(*address);
  if (!stored) {
    return ERROR_FILE_NOT_FOUND;
  }
  return CopyText(*stored, buffer, size, needed);
}

DWORD GetProperty(LPCWSTR url, int32_t* value) { return GetNumberByUrl(url, value); }

DWORD GetProperty(LPCWSTR url, int64_t* value) { return GetNumberByUrl(url, value); }

int32_t ReturnProperty(DWORD store, LPCWSTR section, LPCWSTR key, int32_t defaultValue) {
  int32_t value = defaultValue;
  // Stored text that is no number, or a bad address, gives the default just like a key never
  // written; a caller who must tell them apart needs GetProperty.
  return GetProperty(store, section, key, defaultValue, &value) == ERROR_SUCCESS ? value : defaultValue;
}

DWORD SetProperty(DWORD store, LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  // Refused before the address is looked at, so nothing is written.
  if (value == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return Write(AddressOf(store, section, key), TextOf(value));
}

DWORD SetProperty(DWORD store, LPCWSTR section, LPCWSTR key, int32_t value) {
  // Decimal text whatever the width, so a value written as 32 bits can be read as 64, and the
  // other way round if it fits.
  return Write(AddressOf(store, section, key), std::to_string(value));
}

DWORD SetProperty(DWORD store, LPCWSTR section, LPCWSTR key, int64_t value) {
  return Write(AddressOf(store, section, key), std::to_string(value));
}

DWORD SetProperty(LPCWSTR url, LPCWSTR value) {
  if (value == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return Write(AddressOf(url), TextOf(value));
}

DWORD SetProperty(LPCWSTR url, int32_t value) { return Write(AddressOf(url), std::to_string(value)); }

DWORD SetProperty(LPCWSTR url, int64_t value) { return Write(AddressOf(url), std::to_string(value)); }

DWORD SetPropertyToCustomFile(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  if (file == nullptr || section == nullptr || key == nullptr || value == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  // The error is read right after the failed call, before another call can replace it.
  return WritePrivateProfileStringW(section, key, value, file) ? ERROR_SUCCESS : GetLastError();
}

DWORD SetPropertyToCustomFile(LPCWSTR file, LPCWSTR section, LPCWSTR key, int32_t value) {
  // The temporary string lives until the whole call has returned, so the pointer stays valid
  // throughout.
  return SetPropertyToCustomFile(file, section, key, crt::Utf8ToUtf16(std::to_string(value)).c_str());
}

bool PropertyUsesDefaultValue(LPCWSTR url) {
  const std::optional<Address> address = AddressOf(url);
  // The first test also keeps a missing address from being dereferenced. What counts is whether
  // the key is stored, not its value, so a setting written with its usual value no longer uses the
  // default. The lookup is recorded like any other read.
  return !address || !Read(*address);
}

}  // namespace kdw::settings

namespace suite::settings {

std::vector<std::string> RecordedReads() { return kdw::settings::TheReadRecorder().Reads(); }

void ClearRecordedReads() { kdw::settings::TheReadRecorder().Clear(); }

}  // namespace suite::settings
