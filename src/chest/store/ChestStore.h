#pragma once

// The chest store of this process: the chest folder with its index "index.xml" and one data file per entry,
// named by the entry's number, shared with every other process of the machine under one lock.

#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "suite/aux/IkdwObjectList.h"

struct ChestStoreState {
  // Without a trailing backslash.
  std::u16string folder;
  std::u16string indexPath;
  // Null until chestServInit succeeds.
  HANDLE lock = nullptr;
  std::unique_ptr<IkdwObjectList> list;
  // Set by chestServInit: each operation loads the index at its start and releases it at its end.
  bool inProcess = false;
};

ChestStoreState& chestStore();

// Opens the store on the folder (made when missing): an index that cannot be read is set aside with the
// whole folder as "<folder>.bak" and an empty chest begins. ERROR_SUCCESS or the error; a failure leaves the
// store unusable.
DWORD chestServInit(LPCWSTR folder);

// The data file of an entry: "<folder>\%08X".
std::u16string chestDataFilePath(DWORD number);
