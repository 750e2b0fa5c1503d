// Counts the entries of the chest the engine service serves, as the program's statistics do, and prints the
// count, or "error <code>" when the chest cannot be read. Tests install it in a prefix's program folder, where
// the service trusts the programs it serves.

#include <cstdio>

#include "chest/ChestClient.h"
#include "crt/ErrorCodes.h"
#include "machine/Prefix.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  machine::SetPrefixRoot(argv[1]);
  HANDLE opened = nullptr;
  DWORD status = chestGetHandle(nullptr, &opened);
  if (status == ERROR_SUCCESS) {
    const UniqueChestHandle handle(opened);
    ChestList* listed = nullptr;
    status = chestOpenList(handle.get(), &listed);
    if (status == ERROR_SUCCESS) {
      const UniqueChestList list(listed);
      unsigned count = 0;
      for (DWORD number = 0; chestNextFile(list.get(), &number) == ERROR_SUCCESS;) {
        ++count;
      }
      std::printf("%u\n", count);
      return 0;
    }
  }
  std::printf("error %lu\n", static_cast<unsigned long>(status));
  return 1;
}
