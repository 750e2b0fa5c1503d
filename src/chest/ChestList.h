#pragma once

// A list of the chest's entries, read from a copy of the index made when it was opened: entries added or removed
// afterwards show only in a list opened later. The caller owns it until chestCloseList.

#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "suite/aux/IkdwObjectList.h"

struct ChestList {
  // The copy this list reads, deleted when the list is closed; empty when there is none.
  std::u16string temporaryPath;
  std::unique_ptr<IkdwObjectList> entries;
  kdwPosition position = nullptr;
  std::unique_ptr<IkdwObject> current;
};

// A list over the index copy at `path`, which it then owns; throws the list's exceptions for a copy that does
// not parse (the copy is then the caller's to delete).
std::unique_ptr<ChestList> chestListOfCopy(const std::u16string& path);

// 0 with the next entry's number, 18 after the last, 6 for a null list. Entries whose number does not parse are
// passed over; the entry's "ChestId" is not among its values afterwards.
DWORD chestNextFile(ChestList* list, DWORD* number);
// A value of the current entry: 0, 87 when it has none of that name, 13 without a current entry, 6 for a null list.
DWORD chestGetValue(ChestList* list, LPCWSTR name, LPWSTR buffer, DWORD length);
// The next value name of the current entry into `buffer` of 1000 characters: 0, or 259 after the last.
DWORD chestEnumElements(ChestList* list, kdwPosition* position, LPWSTR buffer);
// Deletes the copy and frees the list: 0, or 6 for a null list.
DWORD chestCloseList(ChestList* list);
