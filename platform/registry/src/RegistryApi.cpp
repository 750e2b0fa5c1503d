/*
 * Serves the registry calls over the hive files. A handle is resolved to an OpenKey, whose full
 * path is looked up in the hive anew by each read or change, so a handle holds no pointer into the
 * tree. Queries and enumerations go through ReadKey and work on a shared snapshot; value changes
 * go through ChangeKey, while key creation and deletion call Modify themselves. ChildKey builds
 * the path for open, create and delete, and settles the 32-bit or 64-bit view there. Exceptions
 * become status codes at the API boundary.
 */
#include <algorithm>
#include <cstring>

#include "HiveKey.h"
#include "OpenKeys.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/NameFold.h"
#include "machine/SystemErrors.h"
#include "registry/Registry.h"

using registry::HiveKey;
using registry::OpenKey;
using registry::RegistryValue;

namespace {

constexpr char16_t kWow64Node[] = u"Wow6432Node";

std::u16string_view TextOrEmpty(LPCWSTR text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text, crt::WideLength(text));
}

// The 32-bit view is the default: it applies when neither flag is given, and with both flags
// KEY_WOW64_64KEY wins.
bool WantsThirtyTwoBitView(REGSAM access) { return (access & KEY_WOW64_64KEY) == 0; }

// The 32-bit view of HKEY_LOCAL_MACHINE\Software is its Wow6432Node key; only paths taken from a
// predefined root are redirected, a key opened already carries its view.
void ApplyView(OpenKey& key, REGSAM access) {
  if (key.hive != registry::HiveName::Machine || key.path.empty() || !machine::NamesEqual(key.path[0], u"Software") ||
      !WantsThirtyTwoBitView(access)) {
    return;
  }
  // Software\Classes\X becomes Software\Wow6432Node\Classes\X, and Software alone becomes
  // Software\Wow6432Node. A path that already names the node is left as it is, so the node is not
  // inserted twice.
  if (key.path.size() == 1 || !machine::NamesEqual(key.path[1], kWow64Node)) {
    key.path.insert(key.path.begin() + 1, kWow64Node);
  }
}

OpenKey ChildKey(const OpenKey& parent, LPCWSTR subKey, REGSAM access) {
  OpenKey child = parent;
  for (std::u16string& part : registry::SplitKeyPath(TextOrEmpty(subKey))) {
    child.path.push_back(std::move(part));
  }
  if (parent.predefined) {
    ApplyView(child, access);
  }
  // The child must lose the flag it copied from a root; otherwise keys opened below it would be
  // redirected again, even below one opened in the 64-bit view, and its deletion would be reported
  // as ERROR_FILE_NOT_FOUND.
  child.predefined = false;
  // The view flags have done their work in the path; only the rights are kept for HasAccess.
  child.access = access & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  return child;
}

bool HasAccess(const OpenKey& key, REGSAM needed) { return (key.access & needed) == needed; }

// Runs `read` on the key's contents; ERROR_KEY_DELETED when the key is gone.
template <class Read>
LSTATUS ReadKey(HKEY handle, REGSAM needed, Read read) {
  auto key = registry::LookUpKey(handle);
  if (!key) {
    return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  }
  if (!HasAccess(*key, needed)) {
    return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
  }
  // Owns the snapshot that found points into, so it must stay alive until read has returned.
  std::shared_ptr<const HiveKey> contents;
  if (const DWORD error = registry::HiveOf(key->hive).Read(contents); error != ERROR_SUCCESS) {
    return static_cast<LSTATUS>(error);
  }
  const HiveKey* found = registry::FindKey(*contents, key->path);
  if (found == nullptr) {
    // HKEY_CLASSES_ROOT stands for Software\Classes, which a hive may not hold yet; a missing root
    // is therefore reported as not found, not as deleted.
    return static_cast<LSTATUS>(key->predefined ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED);
  }
  return static_cast<LSTATUS>(read(*found));
}

// Runs change on the key's contents inside Modify, with the path looked up in the tree being
// modified rather than in an earlier snapshot. What change returns becomes the result of the
// callback.
template <class Change>
LSTATUS ChangeKey(HKEY handle, REGSAM needed, Change change) {
  auto key = registry::LookUpKey(handle);
  if (!key) {
    return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  }
  if (!HasAccess(*key, needed)) {
    return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
  }
  return static_cast<LSTATUS>(registry::HiveOf(key->hive).Modify([&](HiveKey& root) -> DWORD {
    HiveKey* found = registry::FindKey(root, key->path);
    if (found == nullptr) {
      return ERROR_KEY_DELETED;
    }
    return change(*found);
  }));
}

// Copies `size` bytes to a caller's buffer the way the query functions do: the size alone when there is
// no buffer, ERROR_MORE_DATA with the needed size when the buffer is short.
DWORD CopyOut(const BYTE* source, DWORD size, LPBYTE data, LPDWORD dataSize) {
  if (dataSize == nullptr) {
    return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  }
  // The room is saved first because the same variable then carries the needed size back. With 26
  // bytes of data and a buffer of 10, the caller gets 26 and ERROR_MORE_DATA, and the buffer stays
  // untouched.
  const DWORD available = *dataSize;
  *dataSize = size;
  if (data == nullptr) {
    return ERROR_SUCCESS;
  }
  if (available < size) {
    return ERROR_MORE_DATA;
  }
  // An empty value may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (size > 0) {
    std::memcpy(data, source, size);
  }
  return ERROR_SUCCESS;
}

// Copies a name with its terminating NUL; `length` holds the room in units and answers the length without it.
DWORD CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD length) {
  if (buffer == nullptr || length == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  // Equality is refused too, as the NUL needs a unit: a name of 5 units does not fit a length of 5
  // but fits 6.
  if (name.size() >= *length) {
    return ERROR_MORE_DATA;
  }
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = u'\0';
  *length = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

bool IsValidKeyName(std::u16string_view name) {
  return std::none_of(name.begin(), name.end(), [](char16_t unit) { return unit < 0x20; });
}

// Creates the keys of `child` that are missing; ERROR_ALREADY_EXISTS when another writer made them all.
DWORD CreateKeyPath(const OpenKey& parent, const OpenKey& child, bool& createdAny) {
  return registry::HiveOf(child.hive).Modify([&](HiveKey& root) -> DWORD {
    // The child's path starts at the hive's root, so without this check the loop would bring back
    // a parent deleted since its handle was opened. Predefined roots are exempt because
    // Software\Classes may have to be made here.
    if (!parent.predefined && registry::FindKey(root, parent.path) == nullptr) {
      return ERROR_KEY_DELETED;
    }
    HiveKey* current = &root;
    for (const std::u16string& part : child.path) {
      bool created = false;
      current = &current->AddSubkey(part, created);
      createdAny = createdAny || created;
    }
    return createdAny ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
  });
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) try {
  if (result == nullptr) {
    return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  }
  auto parent = registry::LookUpKey(key);
  if (!parent) {
    return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  }
  OpenKey child = ChildKey(*parent, subKey, access);
  std::shared_ptr<const HiveKey> contents;
  if (const DWORD error = registry::HiveOf(child.hive).Read(contents); error != ERROR_SUCCESS) {
    return static_cast<LSTATUS>(error);
  }
  if (registry::FindKey(*contents, child.path) == nullptr) {
    return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  }
  *result = registry::InsertKey(std::move(child));
  return static_cast<LSTATUS>(ERROR_SUCCESS);
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}

// Looks for the key in a snapshot first and goes to CreateKeyPath only when it is missing. The
// unnamed parameters are accepted and ignored.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, const void*, PHKEY result,
                        LPDWORD disposition) try {
  if (result == nullptr || !IsValidKeyName(TextOrEmpty(subKey))) {
    return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  }
  auto parent = registry::LookUpKey(key);
  if (!parent) {
    return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  }
  if (!parent->predefined && !HasAccess(*parent, KEY_CREATE_SUB_KEY)) {
    return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
  }
  OpenKey child = ChildKey(*parent, subKey, access);
  std::shared_ptr<const HiveKey> contents;
  if (const DWORD error = registry::HiveOf(child.hive).Read(contents); error != ERROR_SUCCESS) {
    return static_cast<LSTATUS>(error);
  }
  bool createdAny = false;
  // Opening a key that exists writes nothing, so it works on a hive that cannot be written.
  if (registry::FindKey(*contents, child.path) == nullptr) {
    const DWORD error = CreateKeyPath(*parent, child, createdAny);
    // Another writer may have made the key between the snapshot and Modify. That counts as opening
    // it: createdAny is still false, so the disposition says REG_OPENED_EXISTING_KEY.
    if (error != ERROR_SUCCESS && error != ERROR_ALREADY_EXISTS) {
      return static_cast<LSTATUS>(error);
    }
  }
  if (disposition != nullptr) {
    *disposition = createdAny ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  }
  *result = registry::InsertKey(std::move(child));
  return static_cast<LSTATUS>(ERROR_SUCCESS);
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}

LSTATUS RegCloseKey(HKEY key) try {
  // Predefined roots are not in the handle table, so RemoveKey would report them as invalid.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) {
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  }
  return static_cast<LSTATUS>(registry::RemoveKey(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) try {
  return ReadKey(key, KEY_QUERY_VALUE, [&](const HiveKey& found) -> DWORD {
    const RegistryValue* value = found.FindValue(TextOrEmpty(valueName));
    if (value == nullptr) {
      return ERROR_FILE_NOT_FOUND;
    }
    // The type is answered before CopyOut runs, so a size-only query or one with a short buffer
    // still learns it.
    if (type != nullptr) {
      *type = value->type;
    }
    return CopyOut(value->data.data(), static_cast<DWORD>(value->data.size()), data, dataSize);
  });
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) try {
  if (data == nullptr && dataSize > 0) {
    return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  }
  RegistryValue value{std::u16string(TextOrEmpty(valueName)), type,
                      data == nullptr ? std::vector<BYTE>() : std::vector<BYTE>(data, data + dataSize)};
  return ChangeKey(key, KEY_SET_VALUE, [&](HiveKey& found) -> DWORD {
    // The value is moved away here, so this callback is good for one run only.
    found.SetValue(std::move(value));
    return ERROR_SUCCESS;
  });
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) try {
  return ChangeKey(key, KEY_SET_VALUE, [&](HiveKey& found) -> DWORD {
    return found.DeleteValue(TextOrEmpty(valueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}

LSTATUS RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM access, DWORD) try {
  if (TextOrEmpty(subKey).empty()) {
    return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  }
  auto parent = registry::LookUpKey(key);
  if (!parent) {
    return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  }
  const OpenKey doomed = ChildKey(*parent, subKey, access);
  std::vector<std::u16string> parentPath = doomed.path;
  parentPath.pop_back();
  return static_cast<LSTATUS>(registry::HiveOf(doomed.hive).Modify([&](HiveKey& root) -> DWORD {
    HiveKey* container = registry::FindKey(root, parentPath);
    const HiveKey* target = container == nullptr ? nullptr : container->FindSubkey(doomed.path.back());
    if (target == nullptr) {
      return ERROR_FILE_NOT_FOUND;
    }
    // A key with subkeys is refused, so a tree has to be deleted from its leaves up.
    if (!target->Subkeys().empty()) {
      return ERROR_ACCESS_DENIED;
    }
    container->DeleteSubkey(doomed.path.back());
    return ERROR_SUCCESS;
  }));
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}

// Access 0 carries no KEY_WOW64_64KEY, so a path below Software taken from HKEY_LOCAL_MACHINE is
// deleted in the 32-bit view.
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return RegDeleteKeyExW(key, subKey, 0, 0); }

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR keyClass,
                      LPDWORD classLength, FILETIME* lastWriteTime) try {
  return ReadKey(key, KEY_ENUMERATE_SUB_KEYS, [&](const HiveKey& found) -> DWORD {
    // Each call reads the hive afresh, so an index is a position in the present list: a caller
    // that deletes keys while counting up would skip some.
    if (index >= found.Subkeys().size()) {
      return ERROR_NO_MORE_ITEMS;
    }
    // Keys carry no class and no write time, so these are answered as empty and zero.
    if (keyClass != nullptr && classLength != nullptr && *classLength > 0) {
      keyClass[0] = u'\0';
      *classLength = 0;
    }
    if (lastWriteTime != nullptr) {
      *lastWriteTime = FILETIME{};
    }
    return CopyName(found.Subkeys()[index].Name(), name, nameLength);
  });
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) try {
  return ReadKey(key, KEY_QUERY_VALUE, [&](const HiveKey& found) -> DWORD {
    if (index >= found.Values().size()) {
      return ERROR_NO_MORE_ITEMS;
    }
    const RegistryValue& value = found.Values()[index];
    // The name is copied first, and a failure there leaves type and data untouched; a short data
    // buffer is found only after the name was written.
    if (const DWORD error = CopyName(value.name, valueName, valueNameLength); error != ERROR_SUCCESS) {
      return error;
    }
    if (type != nullptr) {
      *type = value.type;
    }
    return CopyOut(value.data.data(), static_cast<DWORD>(value.data.size()), data, dataSize);
  });
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                         LPDWORD maxValueLength, LPDWORD securityDescriptor, FILETIME* lastWriteTime) try {
  return ReadKey(key, KEY_QUERY_VALUE, [&](const HiveKey& found) -> DWORD {
    auto set = [](LPDWORD out, size_t number) {
      if (out != nullptr) {
        *out = static_cast<DWORD>(number);
      }
    };
    // Name lengths are in UTF-16 units without the NUL, so a caller adds 1 for its buffer; data
    // lengths are in bytes.
    size_t longestSubkey = 0;
    for (const HiveKey& subkey : found.Subkeys()) {
      longestSubkey = std::max(longestSubkey, subkey.Name().size());
    }
    size_t longestName = 0;
    size_t longestData = 0;
    for (const RegistryValue& value : found.Values()) {
      longestName = std::max(longestName, value.name.size());
      longestData = std::max(longestData, value.data.size());
    }
    // The room must be tested before classLength is overwritten with 0 below.
    if (keyClass != nullptr && classLength != nullptr && *classLength > 0) {
      keyClass[0] = u'\0';
    }
    set(classLength, 0);
    set(subKeys, found.Subkeys().size());
    set(maxSubKeyLength, longestSubkey);
    set(maxClassLength, 0);
    set(values, found.Values().size());
    set(maxValueNameLength, longestName);
    set(maxValueLength, longestData);
    set(securityDescriptor, 0);
    if (lastWriteTime != nullptr) {
      *lastWriteTime = FILETIME{};
    }
    return ERROR_SUCCESS;
  });
} catch (...) {
  return static_cast<LSTATUS>(machine::ErrorOfCurrentException());
}
