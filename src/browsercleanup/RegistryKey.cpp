/*
 * Wraps one registry handle and keeps the result of the latest open, query or write in
 * lastResult_, so a caller can run several steps and look afterwards. Open stores the path, and
 * EnsureAccess uses it to open the key again when more rights are needed. The handle belongs to
 * one object at a time, moves with it and ends in Close. After a failed step the next call still
 * runs, with whatever handle is left, and records its own result.
 */
#include "browsercleanup/RegistryKey.h"

#include <utility>

#include "crt/ErrorCodes.h"
#include "fs/Files.h"

namespace browsercleanup {

namespace {

constexpr DWORD kFirstReadSize = 256;

}  // namespace

RegistryKey::RegistryKey(REGSAM extraFlags) : extraFlags_(extraFlags) {}

RegistryKey::~RegistryKey() { Close(); }

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : root_(other.root_),
      handle_(std::exchange(other.handle_, nullptr)),
      lastResult_(other.lastResult_),
      path_(std::move(other.path_)),
      extraFlags_(other.extraFlags_),
      rights_(other.rights_) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    Close();
    root_ = other.root_;
    handle_ = std::exchange(other.handle_, nullptr);
    lastResult_ = other.lastResult_;
    path_ = std::move(other.path_);
    extraFlags_ = other.extraFlags_;
    rights_ = other.rights_;
  }
  return *this;
}

RegistryKey RegistryKey::Create(LPCWSTR path, REGSAM rights) {
  RegistryKey key;
  // Copied before any registry call, so unlike Open this needs a path that is not null.
  key.path_ = path;
  key.rights_ = rights;
  HKEY created = nullptr;
  if (key.Record(RegCreateKeyExW(key.root_, path, 0, nullptr, REG_OPTION_NON_VOLATILE, rights, nullptr, &created,
                                 nullptr)) == static_cast<LSTATUS>(ERROR_SUCCESS)) {
    key.handle_ = created;
  }
  return key;
}

LSTATUS RegistryKey::Record(LSTATUS result) {
  lastResult_ = result;
  return result;
}

LSTATUS RegistryKey::OpenWith(REGSAM rights) {
  HKEY opened = nullptr;
  const LSTATUS result = RegOpenKeyExW(root_, path_.c_str(), 0, rights | extraFlags_, &opened);
  if (result == static_cast<LSTATUS>(ERROR_SUCCESS)) {
    // The old handle goes only once the new one is open: a refused request for more rights leaves
    // the old handle and its rights in use.
    Close();
    handle_ = opened;
    rights_ = rights;
  }
  return Record(result);
}

LSTATUS RegistryKey::Open(LPCWSTR path) {
  if (path == nullptr) {
    return Record(static_cast<LSTATUS>(ERROR_INVALID_PARAMETER));
  }
  // Kept even when the open fails, so that EnsureAccess on a key without a handle tries this path
  // again.
  path_ = path;
  return OpenWith(rights_);
}

LSTATUS RegistryKey::EnsureAccess(REGSAM rights) {
  // All requested bits must be held. The starting rights are 0x9; asking for KEY_SET_VALUE, 0x2,
  // finds no common bit and reopens with 0xB, so the rights already held are not lost.
  if (handle_ != nullptr && (rights_ & rights) == rights) {
    return Record(static_cast<LSTATUS>(ERROR_SUCCESS));
  }
  return OpenWith(rights_ | rights);
}

RegistryKey RegistryKey::CreateSubkey(const std::u16string& name) {
  RegistryKey subkey(extraFlags_);
  if (name.empty()) {
    subkey.Record(static_cast<LSTATUS>(ERROR_INVALID_PARAMETER));
    return subkey;
  }
  // The create call below runs even if this fails. Its result goes to the new key, while this key
  // keeps the result of EnsureAccess.
  EnsureAccess(KEY_CREATE_SUB_KEY);
  subkey.path_ = path_ + u"\\" + name;
  // Copied after EnsureAccess, so the subkey also gets the create right gained there.
  subkey.rights_ = rights_;
  HKEY created = nullptr;
  subkey.Record(RegCreateKeyExW(handle_, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, rights_ | extraFlags_,
                                nullptr, &created, nullptr));
  if (subkey.lastResult_ == static_cast<LSTATUS>(ERROR_SUCCESS)) {
    subkey.handle_ = created;
  }
  return subkey;
}

std::vector<BYTE> RegistryKey::ReadValue(const std::u16string& valueName, DWORD& type) {
  std::vector<BYTE> data(kFirstReadSize);
  DWORD size = kFirstReadSize;
  LSTATUS result = RegQueryValueExW(handle_, valueName.c_str(), nullptr, &type, data.data(), &size);
  // The size now holds the bytes needed: a value of 300 bytes takes a second read, one of 256 does
  // not. If the value grows between the two reads, the second fails as well and the result is
  // empty.
  if (result == static_cast<LSTATUS>(ERROR_MORE_DATA)) {
    data.resize(size);
    result = RegQueryValueExW(handle_, valueName.c_str(), nullptr, &type, data.data(), &size);
  }
  if (Record(result) != static_cast<LSTATUS>(ERROR_SUCCESS)) {
    return {};
  }
  data.resize(size);
  return data;
}

std::vector<BYTE> RegistryKey::ReadBinary(const std::u16string& valueName) {
  DWORD type = REG_NONE;
  return ReadValue(valueName, type);
}

std::u16string RegistryKey::ReadText(const std::u16string& valueName, DWORD capacity) {
  std::u16string buffer(capacity, u'\0');
  DWORD size = capacity * sizeof(char16_t);
  // A value larger than the buffer fails with ERROR_MORE_DATA and reads as empty, not as a
  // shortened text.
  if (Record(RegQueryValueExW(handle_, valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                              &size)) != static_cast<LSTATUS>(ERROR_SUCCESS)) {
    return {};
  }
  // The size comes back in bytes. The stored data need not end in a NUL; without one, find gives
  // npos and substr keeps the whole text.
  buffer.resize(size / sizeof(char16_t));
  return buffer.substr(0, buffer.find(u'\0'));
}

std::optional<DWORD> RegistryKey::ReadDword(const std::u16string& valueName) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (Record(RegQueryValueExW(handle_, valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size)) !=
      static_cast<LSTATUS>(ERROR_SUCCESS)) {
    return std::nullopt;
  }
  return value;
}

// The write methods do not gain rights themselves, so the key must already hold KEY_SET_VALUE, as
// RecreateSubkey arranges.
LSTATUS RegistryKey::WriteText(const std::u16string& valueName, const std::u16string& text) {
  return Record(RegSetValueExW(handle_, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))));
}

LSTATUS RegistryKey::WriteValue(const std::u16string& valueName, DWORD type, const std::vector<BYTE>& data) {
  return Record(RegSetValueExW(handle_, valueName.c_str(), 0, type, data.empty() ? nullptr : data.data(),
                               static_cast<DWORD>(data.size())));
}

LSTATUS RegistryKey::WriteDword(const std::u16string& valueName, DWORD value) {
  return Record(
      RegSetValueExW(handle_, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
}

LSTATUS RegistryKey::DeleteSubkey(const std::u16string& name) {
  EnsureAccess(DELETE);
  // RegDeleteKeyW refuses a key that has subkeys of its own; such a key stays, and only the
  // recorded result tells.
  return Record(RegDeleteKeyW(handle_, name.c_str()));
}

void RegistryKey::Close() {
  if (handle_ != nullptr) {
    RegCloseKey(std::exchange(handle_, nullptr));
  }
}

RegistryKey::ValueNames::ValueNames(RegistryKey& key) : key_(key) {
  if (key_.Record(RegQueryInfoKeyW(key_.handle_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count_,
                                   &longestName_, nullptr, nullptr, nullptr)) != static_cast<LSTATUS>(ERROR_SUCCESS)) {
    // With a count of zero the first Next ends the walk.
    count_ = 0;
  }
}

bool RegistryKey::ValueNames::Next(std::u16string& name) {
  if (index_ >= count_) {
    return false;
  }
  // The reported longest name leaves out the NUL, but RegEnumValueW needs room for it: a name of 5
  // units takes a buffer of 6, and the length comes back as 5.
  std::u16string buffer(longestName_ + 1, u'\0');
  DWORD length = static_cast<DWORD>(buffer.size());
  if (key_.Record(RegEnumValueW(key_.handle_, index_, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)) !=
      static_cast<LSTATUS>(ERROR_SUCCESS)) {
    // One failure ends the walk for good, since every later call then finds the index at the
    // count.
    index_ = count_;
    return false;
  }
  ++index_;
  name.assign(buffer.data(), length);
  return true;
}

RegistryKey RecreateSubkey(const std::u16string& keyPath, const std::u16string& subkey) {
  RegistryKey parent;
  if (parent.Open(keyPath.c_str()) == static_cast<LSTATUS>(ERROR_SUCCESS)) {
    parent.DeleteSubkey(subkey);
  }
  RegistryKey created = parent.CreateSubkey(subkey);
  // The new key has the parent's rights, which lack KEY_SET_VALUE, so this opens it again by its
  // full path.
  created.EnsureAccess(KEY_SET_VALUE);
  return created;
}

}  // namespace browsercleanup
