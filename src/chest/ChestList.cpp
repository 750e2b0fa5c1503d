/*
 * Walks the entries of an index copy one at a time. chestNextFile loads an entry into `current`,
 * and the value functions read from it until the next step, so they need a successful
 * chestNextFile first. chestCloseList ends the walk and removes the copy.
 */
#include "chest/ChestList.h"

#include <array>
#include <optional>

#include "chest/store/ChestNumbers.h"
#include "crt/ErrorCodes.h"
#include "fs/Directories.h"

namespace {

constexpr DWORD kNameLength = 1000;
constexpr size_t kNumberTextLength = 50;

}  // namespace

std::unique_ptr<ChestList> chestListOfCopy(const std::u16string& path) {
  auto list = std::make_unique<ChestList>();
  list->entries = std::make_unique<IkdwObjectList>(u"ChestEntry", path.c_str());
  list->temporaryPath = path;
  return list;
}

DWORD chestNextFile(ChestList* list, DWORD* number) {
  if (list == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  while (true) {
    // Frees the previous entry. After the last one `current` is empty, so the value functions
    // answer 13 from then on.
    list->current.reset(list->entries->EnumObjects(list->position));
    if (!list->current) {
      return ERROR_NO_MORE_FILES;
    }
    std::array<char16_t, kNumberTextLength> text{};
    list->current->GetValue(u"ChestId", text.data(), static_cast<DWORD>(text.size()), u"");
    // The number is read as hexadecimal, so "1A" gives 26. Text that does not parse sends the loop
    // on to the next entry.
    if (const std::optional<DWORD> parsed = chestParseHex(text.data())) {
      list->current->DeleteValue(u"ChestId");
      *number = *parsed;
      return ERROR_SUCCESS;
    }
  }
}

DWORD chestGetValue(ChestList* list, LPCWSTR name, LPWSTR buffer, DWORD length) {
  if (list == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  if (!list->current) {
    return ERROR_INVALID_DATA;
  }
  return list->current->GetValue(name, buffer, length, u"") ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

DWORD chestEnumElements(ChestList* list, kdwPosition* position, LPWSTR buffer) {
  if (list == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  if (!list->current) {
    return ERROR_INVALID_DATA;
  }
  kdwElementType kind = kdwElementValue;
  // `buffer` comes without a length, so its 1000 characters are a promise the caller has to keep.
  return list->current->EnumElements(*position, buffer, kNameLength, kind) ? ERROR_SUCCESS : ERROR_NO_MORE_ITEMS;
}

DWORD chestCloseList(ChestList* list) {
  if (list == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  // The file is deleted first because its path goes away with the list.
  if (!list->temporaryPath.empty()) {
    DeleteFileW(list->temporaryPath.c_str());
  }
  delete list;
  return ERROR_SUCCESS;
}
